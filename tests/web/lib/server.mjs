// A static server for the site on 127.0.0.1, as plain as any static host:
// files by path, a content type by extension, a Last-Modified date that a
// later request may check, no other headers.
//   missing: paths it answers with 404, as if they were not there
//   noStore: tells the browser to keep nothing in its HTTP cache, so that
//            what the page has without the server is only what it kept itself
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, normalize} from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.woff2': 'font/woff2',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
};

export async function serveSite(root, {missing = [], noStore = false} = {}) {
  const requests = [];
  const sent = [];  // the paths answered with a whole file
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const file = join(root, path.endsWith('/') ? path + 'index.html' : path);
    requests.push(path);
    try {
      if (missing.includes(path)) throw new Error('missing');
      const modified = new Date(Math.floor((await stat(file)).mtimeMs / 1000) * 1000);
      const since = Date.parse(req.headers['if-modified-since'] ?? '');
      if (since >= modified.getTime()) {
        res.writeHead(304);
        res.end();
        return;
      }
      const body = await readFile(file);
      res.writeHead(200, {'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
                          'Last-Modified': modified.toUTCString(), ...(noStore ? {'Cache-Control': 'no-store'} : {})});
      res.end(body);
      sent.push(path);
    } catch {
      res.writeHead(404, {'Content-Type': 'text/plain'});
      res.end('not found');
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    sent,
    // At once, the browser's open connections too: the site is gone.
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}
