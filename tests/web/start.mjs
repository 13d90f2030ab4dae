// How the page starts away from its server: the game in one file, opened
// from the disk, plays; the site's own page, when its module cannot load,
// says why on the page and switches its buttons off; without JavaScript,
// its noscript text shows.
//   node start.mjs BROWSER SITE_DIR SINGLE_PAGE DATA_DIR
import assert from 'node:assert/strict';
import {pathToFileURL} from 'node:url';

import {openBrowser} from './lib/browsers.mjs';
import {serveSite} from './lib/server.mjs';
import {expectedScreen, screenRows, waitForScreen} from './lib/screen.mjs';

const [browserName, siteDir, singlePage, dataDir] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
let failed = false;

async function check(what, run, {browsers = ['chromium', 'firefox']} = {}) {
  if (!browsers.includes(browserName)) {
    console.log(`${browserName}: ${what}: Chromium only`);
    return;
  }
  const browser = await openBrowser(browserName);
  try {
    await run(browser);
    console.log(`${browserName}: ${what}: passed`);
  } catch (e) {
    failed = true;
    console.error(`${browserName}: ${what}: FAILED: ${e.message}`);
    if (browser.faults.length) console.error(browser.faults.join('\n'));
  } finally {
    await browser.close();
  }
}

// What the page shows when the game cannot start: the notice, and whether
// every button and the keys' input are switched off.
const notice = (browser) => browser.evaluate(() => {
  const fault = document.getElementById('fault');
  const controls = [...document.querySelectorAll('button, #keys')];
  return {
    text: fault && getComputedStyle(fault).display !== 'none' ? fault.textContent.replace(/\s+/g, ' ').trim() : null,
    role: fault?.getAttribute('role') ?? null,
    live: controls.filter((c) => !c.disabled).map((c) => c.id || c.textContent),
  };
});

async function waitForNotice(browser) {
  for (let i = 0; i < 200 && (await notice(browser)).text === null; i++) await sleep(25);
  return notice(browser);
}

const title = await expectedScreen(dataDir, 'title');
const isTitle = (rows) => rows.join('\n') + '\n' === title;
const uncaught = (browser) => browser.faults.filter((f) => f.startsWith('uncaught'));

await check('the single file plays from the disk', async (browser) => {
  await browser.goto(pathToFileURL(singlePage).href);
  await waitForScreen(browser, isTitle, {what: 'the title'});
  await browser.press('Space');
  await waitForScreen(browser, (rows) => rows[4] === '    NOME:', {what: 'the NOME prompt'});
  await browser.type('ugo');
  await waitForScreen(browser, (rows) => rows[4] === '    NOME: ugo', {what: 'the typed name'});
  const fonts = await browser.evaluate(async () => {
    await document.fonts.load('16px "Giroscopio Mono"', '\u2554');
    return [...document.fonts].map((font) => `${font.family.replaceAll('"', '')} ${font.status}`);
  });
  assert.deepEqual(fonts, ['Giroscopio Mono loaded'], 'the font inside the file');
  assert.deepEqual(browser.faults, [], 'the page reported no fault');
  const outside = browser.requests.filter((url) => url !== pathToFileURL(singlePage).href && !url.startsWith('data:'));
  assert.deepEqual(outside, [], 'the file fetched nothing but itself');
});

await check('the site opened from the disk says it cannot start', async (browser) => {
  await browser.goto(pathToFileURL(`${siteDir}/index.html`).href);
  const shown = await waitForNotice(browser);
  assert.equal(shown.text, 'Il gioco non può partire: aperto dal disco, il browser non carica il suo programma. ' +
               'Apra invece giroscopio.html, il gioco in un solo file, oppure metta la cartella su un server web.');
  assert.equal(shown.role, 'alert', 'read out at once');
  assert.deepEqual(shown.live, [], 'no button left live');
  assert.deepEqual(uncaught(browser), [], 'nothing uncaught');
}, {browsers: ['chromium']});

for (const lost of ['/giroscopio.wasm', '/giroscopio.js']) {
  await check(`the site without ${lost.slice(1)} says it cannot start`, async (browser) => {
    const site = await serveSite(siteDir, {missing: [lost]});
    try {
      await browser.goto(site.url);
      const shown = await waitForNotice(browser);
      assert.equal(shown.text, 'Il gioco non può partire: il browser non ha caricato il suo programma. ' +
                   'Controlli la connessione e ricarichi la pagina; se non basta, provi con un browser aggiornato.');
      assert.deepEqual(shown.live, [], 'no button left live');
      assert.deepEqual(uncaught(browser), [], 'nothing uncaught');
      await browser.press('Space');
      await sleep(200);
      assert.deepEqual((await screenRows(browser)).filter((row) => row !== ''), [], 'a key draws nothing');
    } finally {
      await site.close();
    }
  });
}

await check('without JavaScript the page says it needs it', async (browser) => {
  const site = await serveSite(siteDir);
  try {
    await browser.page.setJavaScriptEnabled(false);
    await browser.goto(site.url);
    const shown = await browser.evaluate(() => ({
      text: document.getElementById('fault')?.textContent.replace(/\s+/g, ' ').trim() ?? null,
      controls: getComputedStyle(document.getElementById('controls')).display,
    }));
    assert.deepEqual(shown, {
      text: 'Il Dottor Giroscopio è un gioco che gira nel browser con JavaScript: lo attivi per questa pagina e la ricarichi.',
      controls: 'none',
    });
  } finally {
    await site.close();
  }
}, {browsers: ['chromium']});

if (failed) process.exitCode = 1;
