// The page's figures, printed as a Markdown section, each beside the floor:
// a page that only draws 80 by 25 cells of coloured text (floor/), loaded
// in the same browser in the same run, one navigation of each in turn.
// What a first visit fetches, compressed; navigation to the title; the
// title's DOM elements; key to screen; and what runs while the game waits.
// In headless Chromium and Firefox over a local static server. A benchmark,
// not a test: it asserts nothing and prints what it measured against the goals.
//   node bench.mjs SITE_DIR [RUNS]
import {execFileSync} from 'node:child_process';
import {statSync} from 'node:fs';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';

import {browserExecutable, openBrowser} from './lib/browsers.mjs';
import {serveSite} from './lib/server.mjs';
import {waitForScreen} from './lib/screen.mjs';

const [siteDir, runsArg] = process.argv.slice(2);
const floorDir = fileURLToPath(new URL('./floor/', import.meta.url));
const runs = Number(runsArg ?? 21);
const TITLE_PROMPT = '  Premere ESC per terminare, qualsiasi altro tasto per farsi visitare.';
const CONTINUE = ' '.repeat(23) + 'PREMERE UN TASTO PER CONTINUARE';
const IDLE_MS = 2000;
const KEY_GAP_MS = 80;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const max = (xs) => Math.max(...xs);
const ms = (x) => `${x.toFixed(1)} ms`;
const kb = (bytes) => `${(bytes / 1000).toFixed(1)} KB`;
const sleep = (time) => new Promise((resolve) => setTimeout(resolve, time));
const gzipped = (path) => execFileSync('gzip', ['-9', '-n', '-c', path]).length;

// In the page from its first script: when the title's prompt first came into
// #screen (performance.now() counts from the navigation's start), when each
// frame's drawing after a key ended, and every animation frame and timer that
// ran, whenever it was asked for.
function instrument() {
  const marks = (window.__marks = {title: null, keyLatencies: [], key: null,
                                   ran: {requestAnimationFrame: 0, setTimeout: 0, setInterval: 0}});
  new MutationObserver((records, observer) => {
    if (document.getElementById('screen')?.textContent.includes('Premere ESC')) {
      marks.title = performance.now();
      observer.disconnect();
    }
  }).observe(document, {subtree: true, childList: true, characterData: true});
  for (const name of ['setTimeout', 'setInterval']) {
    const original = window[name];
    window[name] = function (callback, ...rest) {
      const counted = typeof callback !== 'function' ? callback : function (...args) {
        marks.ran[name]++;
        return callback.apply(this, args);
      };
      return original.call(this, counted, ...rest);
    };
  }
  const frame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => frame((t) => {
    marks.ran.requestAnimationFrame++;
    callback(t);
    if (marks.key !== null) {
      marks.keyLatencies.push(performance.now() - marks.key);
      marks.key = null;
    }
  });
  window.addEventListener('keydown', (e) => (marks.key = e.timeStamp), true);
}

async function titleTime(browser, url) {
  await browser.goto(url);
  await waitForScreen(browser, (rows) => rows[1] === TITLE_PROMPT, {what: 'the title'});
  let title = null;
  for (let tries = 0; title === null && tries < 100; tries++) {
    title = await browser.evaluate(() => window.__marks.title);
    if (title === null) await sleep(10);
  }
  return title;
}

// Frames and timers that ran while the page waits, over IDLE_MS.
async function idle(browser) {
  await sleep(200);
  await browser.evaluate(() => Object.keys(window.__marks.ran).forEach((k) => (window.__marks.ran[k] = 0)));
  await sleep(IDLE_MS);
  const ran = await browser.evaluate(() => window.__marks.ran);
  return {frames: ran.requestAnimationFrame, timers: ran.setTimeout + ran.setInterval};
}

const elements = (browser) => browser.evaluate(() => document.getElementsByTagName('*').length);

// A first visit in a fresh browser: every file the server sent whole, the
// service worker's own fetches included, once it keeps the site.
async function firstVisit(name, dir) {
  const site = await serveSite(dir);
  const browser = await openBrowser(name);
  try {
    await browser.goto(site.url);
    await waitForScreen(browser, (rows) => rows[1] === TITLE_PROMPT, {what: 'the title'});
    await browser.evaluate(async () => {
      if (!navigator.serviceWorker || !document.querySelector('link[rel="manifest"]')) return;
      await navigator.serviceWorker.ready;
      for (let i = 0; i < 200 && !navigator.serviceWorker.controller; i++) await new Promise((r) => setTimeout(r, 25));
    });
    await sleep(500);
    const files = [...new Set(site.sent)].sort().map((path) => {
      const file = join(dir, path.endsWith('/') ? path + 'index.html' : path);
      return {path, bytes: statSync(file).size, gzipped: gzipped(file)};
    });
    return {files, total: files.reduce((sum, f) => sum + f.gzipped, 0), requests: site.requests.length};
  } finally {
    await browser.close();
    await site.close();
  }
}

async function measure(name, site, floor) {
  const browser = await openBrowser(name);
  try {
    await browser.addInitScript(instrument);
    const navigations = [];
    const floorNavigations = [];
    for (let i = 0; i < runs; i++) {
      floorNavigations.push(await titleTime(browser, floor.url));
      navigations.push(await titleTime(browser, site.url));
    }
    await titleTime(browser, floor.url);
    await sleep(300);
    const floorElements = await elements(browser);
    const floorIdle = await idle(browser);

    await titleTime(browser, site.url);
    // Keys typed into the name, one at a time, each after the last was shown.
    await browser.press('Space');
    await waitForScreen(browser, (rows) => rows[4] === '    NOME:', {what: 'the NOME prompt'});
    await browser.evaluate(() => (window.__marks.keyLatencies = []));
    const keys = 'abcdefghijklmnopqrstuvwxyzabcdefghij';
    // Each key comes KEY_GAP_MS after the frame of the last one, as a fast
    // typist's keys do: the page draws a letter as soon as the program
    // waits again, before that frame.
    for (let i = 0; i < keys.length; i++) {
      await browser.type(keys[i]);
      await waitForScreen(browser, (rows) => rows[4].length === 10 + i + 1, {what: `key ${i + 1}`});
      for (let tries = 0; tries < 100 && (await browser.evaluate(() => window.__marks.keyLatencies.length)) <= i; tries++) {
        await sleep(5);
      }
      await sleep(KEY_GAP_MS);
    }
    const latencies = await browser.evaluate(() => window.__marks.keyLatencies);

    // On to the report's last wait: the rest of the card, three answers.
    const rowIs = (row, text) => (rows) => rows[row - 1] === text;
    for (const [text, row, next] of [['', 6, ' COGNOME:'], ['rossi', 7, "    ETA':"], ['42', 8, '   SESSO: M/F']]) {
      await browser.type(text);
      await browser.press('Enter');
      await waitForScreen(browser, rowIs(row, next), {what: next.trim()});
    }
    await browser.type('f');
    await waitForScreen(browser, rowIs(11, ' In quale di queste categorie si riconosce?'), {what: 'the categories'});
    await browser.type('3');
    await sleep(300);
    await browser.type('1');
    const asked = [];
    for (const answer of ['1', '2', '3']) {
      const rows = await waitForScreen(browser, (r) => r[7].trim() !== '' && !asked.includes(r[7]) &&
                                                       r[9] === '         1) SI', {what: 'a question'});
      asked.push(rows[7]);
      await browser.type(answer);
    }
    await waitForScreen(browser, (rows) => rows[4] === CONTINUE, {timeout: 30000, what: 'the report'});
    const reportIdle = await idle(browser);
    await titleTime(browser, site.url);
    await sleep(300);
    const titleElements = await elements(browser);
    const titleIdle = await idle(browser);

    const version = execFileSync(browserExecutable(name), ['--version'], {stdio: ['ignore', 'pipe', 'ignore']})
                        .toString().trim();
    return {version, navigations, floorNavigations, titleElements, floorElements, titleIdle, floorIdle,
            reportIdle, latencies, visit: await firstVisit(name, siteDir), floorVisit: await firstVisit(name, floorDir)};
  } finally {
    await browser.close();
  }
}

const site = await serveSite(siteDir);
const floor = await serveSite(floorDir);
try {
  const chromium = await measure('chromium', site, floor);
  const firefox = await measure('firefox', site, floor);
  const both = (cell) => `| ${cell(chromium)} | ${cell(firefox)} |`;
  const navigation = (m) => `${ms(median(m.navigations))}, ${(median(m.navigations) / median(m.floorNavigations)).toFixed(2)}x ` +
                            `the floor's ${ms(median(m.floorNavigations))} (slowest ${ms(max(m.navigations))})`;
  const quiet = (x) => `${x.frames} frames, ${x.timers} timers`;
  const lines = [
    `Measured by \`tools/bench-web\` over a static server on 127.0.0.1, in headless ${chromium.version}`,
    `(the goals' browser) and, for comparison, headless ${firefox.version} driven through WebDriver BiDi.`,
    'The floor is `tests/web/floor/`, a page that only draws 80 by 25 cells of coloured text, measured',
    'in the same browser in the same run, one navigation of it and one of the game in turn.',
    '',
    '| figure | goal | Chromium | Firefox |',
    '|---|---|---|---|',
    `| what a first visit fetches, gzip -9, the service worker's own fetches included | at most 75 KB ` +
        both((m) => `${kb(m.visit.total)} in ${m.visit.files.length} files; the floor ${kb(m.floorVisit.total)}`),
    `| navigation to the title on screen, median of ${runs} | at most 2x the floor ` + both(navigation),
    `| DOM elements of the title screen | at most 200 ` + both((m) => `${m.titleElements}; the floor ${m.floorElements}`),
    `| key to screen, median of ${chromium.latencies.length} keys | at most 16 ms ` +
        both((m) => `${ms(median(m.latencies))} (slowest ${ms(max(m.latencies))})`),
    `| idle on the title, ${IDLE_MS / 1000} s | 0 frames, 0 timers ` +
        both((m) => `${quiet(m.titleIdle)}; the floor ${quiet(m.floorIdle)}`),
    `| idle in the report's last wait, ${IDLE_MS / 1000} s | 0 frames, 0 timers ` + both((m) => quiet(m.reportIdle)),
    '',
    'What a first visit fetched, in Chromium:',
    '',
    '| file | bytes | gzip -9 |',
    '|---|---|---|',
    ...chromium.visit.files.map((f) => `| ${f.path.slice(1) || '(the page)'} | ${f.bytes} | ${f.gzipped} |`),
  ];
  console.log(lines.join('\n'));
} finally {
  await site.close();
  await floor.close();
}
