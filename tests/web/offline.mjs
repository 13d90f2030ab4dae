// The page as an app: its manifest as the browser reads it, installable;
// after a first visit it plays again with the site gone, by a reload and
// by "Gioca ancora" after a break.
//   node offline.mjs BROWSER SITE_DIR DATA_DIR
import assert from 'node:assert/strict';
import {cp, mkdtemp, readFile, rm, utimes, writeFile} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {openBrowser} from './lib/browsers.mjs';
import {serveSite} from './lib/server.mjs';
import {expectedScreen, waitForScreen} from './lib/screen.mjs';

const [browserName, siteDir, dataDir] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
let steps = 0;
function step(what) {
  steps++;
  console.log(`${browserName}: ${what}`);
}

const title = await expectedScreen(dataDir, 'title');
const isTitle = (rows) => rows.join('\n') + '\n' === title;
const site = await serveSite(siteDir, {noStore: true});
const browser = await openBrowser(browserName);
let siteOpen = true;
try {
  step('the first visit: the title');
  await browser.goto(site.url);
  await waitForScreen(browser, isTitle, {what: 'the title'});

  if (browserName === 'chromium') {
    step('the manifest as Chromium reads it, and nothing stands in the way of installing');
    const devtools = await browser.page.createCDPSession();
    const {url, data, errors} = await devtools.send('Page.getAppManifest');
    assert.equal(url, `${site.url}manifest.webmanifest`);
    assert.deepEqual(errors, [], 'the manifest parses');
    const manifest = JSON.parse(data);
    assert.deepEqual(
        {name: manifest.name, short: manifest.short_name, lang: manifest.lang, display: manifest.display,
         start: manifest.start_url, theme: manifest.theme_color, background: manifest.background_color},
        {name: 'Il Dottor Giroscopio', short: 'Giroscopio', lang: 'it', display: 'standalone', start: './',
         theme: '#0000aa', background: '#000000'});
    assert.deepEqual(manifest.icons.filter((icon) => icon.type === 'image/png').map((icon) => icon.sizes),
                     ['192x192', '512x512']);
    const icons = await browser.evaluate(async (files) => Promise.all(files.map(async (file) => {
      const picture = await createImageBitmap(await (await fetch(file)).blob());
      return `${picture.width}x${picture.height}`;
    })), ['icon-192.png', 'icon-512.png']);
    assert.deepEqual(icons, ['192x192', '512x512'], 'each icon as large as it says');
    const {installabilityErrors} = await devtools.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'installable');
  }

  step('the service worker keeps the site');
  const kept = await browser.evaluate(async () => {
    await navigator.serviceWorker.ready;
    for (let i = 0; i < 200 && !navigator.serviceWorker.controller; i++) {
      await new Promise((resolve) => setTimeout(resolve, 25));
    }
    return navigator.serviceWorker.controller !== null;
  });
  assert.equal(kept, true, 'the page is in the care of its worker');

  step('the site gone, a reload: the title');
  await site.close();
  siteOpen = false;
  const served = site.requests.length;
  await browser.page.reload();
  await waitForScreen(browser, isTitle, {what: 'the title without the site'});
  assert.equal(site.requests.length, served, 'the server saw nothing more');
  await browser.goto(`${site.url}index.html`);
  await waitForScreen(browser, isTitle, {what: 'the title by its file name without the site'});

  step('a break while typing, then "Gioca ancora": the title');
  await browser.press('Space');
  await waitForScreen(browser, (rows) => rows[4] === '    NOME:', {what: 'the NOME prompt'});
  await browser.type('ada');
  await browser.down('Control');
  await browser.press('c');
  await browser.up('Control');
  await waitForScreen(browser, (rows) => rows[4] === '    NOME: ada*Break*', {what: '*Break*'});
  await browser.press('Space');
  const again = () => browser.evaluate(() => !document.getElementById('again').hidden);
  for (let i = 0; i < 200 && !(await again()); i++) await sleep(25);
  assert.equal(await again(), true, 'the "Gioca ancora" button shows');
  await browser.tap('#again');
  await waitForScreen(browser, isTitle, {what: 'the title again without the site'});

  step('a new build of the site replaces the kept one, all of it');
  const copy = await mkdtemp(join(tmpdir(), 'giroscopio-site-'));
  try {
    await cp(siteDir, copy, {recursive: true});
    const newer = await serveSite(copy, {noStore: true});
    try {
      await browser.goto(newer.url);
      await waitForScreen(browser, isTitle, {what: 'the title of the copy'});
      await browser.evaluate(async () => {
        await navigator.serviceWorker.ready;
        while (!navigator.serviceWorker.controller) await new Promise((resolve) => setTimeout(resolve, 25));
      });
      // Built a minute later, as the server's dates tell.
      const later = Date.now() / 1000 + 60;
      const rebuild = async (name, change) => {
        const file = join(copy, name);
        await writeFile(file, change(await readFile(file, 'utf8')));
        await utimes(file, later, later);
      };
      await rebuild('index.html', (text) => text.replace('<title>', '<title>Nuovo: '));
      await rebuild('sw.js', (text) => text.replace(/const VERSION = '[^']*'/, "const VERSION = 'nuovo'"));
      let shown = '';
      // A browser looks for a new worker a moment after a page of its scope
      // loads (Chromium: a second or so).
      for (let i = 0; i < 8 && !shown.startsWith('Nuovo: '); i++) {
        await sleep(2000);
        await browser.page.reload();
        shown = await browser.evaluate(() => document.title);
      }
      assert.equal(shown, 'Nuovo: Il Dottor Giroscopio', 'the new page after a reload or two');
      const caches = await browser.evaluate(async () => (await caches.keys()).map((name) => name.split(' ').at(-1)));
      assert.deepEqual(caches, ['nuovo'], 'the old version gone from its scope');
    } finally {
      await newer.close();
    }
  } finally {
    await rm(copy, {recursive: true, force: true});
  }

  assert.deepEqual(browser.faults, [], 'the page reported no fault');
  console.log(`${browserName}: ${steps} steps passed`);
} catch (e) {
  console.error(`${browserName}: FAILED at step ${steps}: ${e.message}`);
  if (browser.faults.length) console.error(browser.faults.join('\n'));
  process.exitCode = 1;
} finally {
  await browser.close();
  if (siteOpen) await site.close();
}
