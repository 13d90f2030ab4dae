# Writes the service worker from its template: the files it keeps, and a
# version drawn from their contents, so that any change to the site is a
# new version.
#   cmake -DSITE_DIR=... -DTEMPLATE=... -DFILES=a,b,... -DOUTPUT=... -P service_worker.cmake
string(REPLACE "," ";" files "${FILES}")
set(digests "")
set(quoted "'./'")
foreach(file ${files})
  file(SHA256 ${SITE_DIR}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  string(APPEND quoted ", '${file}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
set(SITE_FILES "${quoted}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
