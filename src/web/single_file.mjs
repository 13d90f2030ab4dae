// Makes the game one file that plays from the disk: the site's page with
// its stylesheet, scripts, font, icon and module inside it. The module
// comes from the page's own data, since a page opened from the disk may
// fetch nothing.
//   node single_file.mjs SITE_DIR OUTPUT
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

const [siteDir, output] = process.argv.slice(2);
const text = (name) => readFileSync(join(siteDir, name), 'utf8');
const dataUrl = (name, type) => `data:${type};base64,${readFileSync(join(siteDir, name)).toString('base64')}`;

// What the site alone needs: the worker that keeps its files, its manifest,
// and the early fetch of the font, which is inside the stylesheet here.
const SITE_ONLY = new Set(['offline.js']);
const inline = (name, code) => {
  if (/<\/script/i.test(code)) throw new Error(`${name} holds a closing script tag`);
  return `<script>\n${code}\n</script>\n`;
};

const MODULE = `// The module, inside this file.
(() => {
  const create = createGiroscopio;
  const wasmBinary = Uint8Array.from(atob('${readFileSync(join(siteDir, 'giroscopio.wasm')).toString('base64')}'),
                                     (c) => c.charCodeAt(0));
  createGiroscopio = (settings) => create({...settings, wasmBinary});
})();`;

let page = text('index.html');
const scripts = [];
page = page.replace(/<script src="([^"]+)"[^>]*><\/script>\n?/g, (_, name) => {
  if (!SITE_ONLY.has(name)) scripts.push(name);
  return '';
});
page = page.replace(/<link rel="(manifest|preload)"[^>]*>\n?/g, '');
page = page.replace(/<link rel="icon" href="([^"]+)" type="([^"]+)">/g,
                    (_, name, type) => `<link rel="icon" href="${dataUrl(name, type)}" type="${type}">`);
page = page.replace(/<link rel="stylesheet" href="([^"]+)">/g, (_, name) => {
  const css = text(name).replace(/url\(([^):]+\.woff2)\)/g, (_, font) => `url(${dataUrl(font, 'font/woff2')})`);
  return `<style>\n${css}</style>`;
});
// At the end of the body, in their order: as the site's deferred scripts, they
// run once the page is there.
const code = scripts.map((name) => inline(name, text(name)) + (name === 'giroscopio.js' ? inline('the module', MODULE) : ''));
if (!page.includes('</body>')) throw new Error('index.html has no </body>');
page = page.replace('</body>', code.join('') + '</body>');
page += `<!-- The font, DejaVu Sans Mono, cut to the glyphs the game shows:\n${text('font-licence.txt').replaceAll('--', '- -')}-->\n`;
if (/\b(src|href)="(?!data:)[^"#]|url\((?!data:)/.test(page)) throw new Error('the single page still refers to a file');
writeFileSync(output, page);
