# Writes the service worker from its template: the files it keeps (the page
# as ./, the folder's own address), and a version drawn from their contents,
# so that any change to the site is a new version.
#   cmake -DSITE_DIR=... -DTEMPLATE=... -DFILES=a,b,... -DOUTPUT=... -P service_worker.cmake
string(REPLACE "," ";" files "${FILES}")
set(digests "")
set(kept "")
foreach(file ${files})
  file(SHA256 ${SITE_DIR}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  if(file STREQUAL "index.html")
    list(APPEND kept "'./'")
  else()
    list(APPEND kept "'${file}'")
  endif()
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
list(JOIN kept ", " SITE_FILES)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
