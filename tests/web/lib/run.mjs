// One browser test: the site served, a browser opened, the steps logged,
// and at the end what every test asks of the page: no fault reported and
// nothing fetched from another host.
import assert from 'node:assert/strict';

import {openBrowser} from './browsers.mjs';
import {serveSite} from './server.mjs';
import {screenRows, waitForScreen} from './screen.mjs';

export const TITLE_PROMPT = '  Premere ESC per terminare, qualsiasi altro tasto per farsi visitare.';
export const ANSWERS = ['         1) SI', '         2) NO', '         3) POCO/TALVOLTA'];
export const THINKING = ' '.repeat(30) + 'MUMBLE, MUMBLE...';
export const CONTINUE = ' '.repeat(23) + 'PREMERE UN TASTO PER CONTINUARE';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
export const rowIs = (row, text) => (rows) => rows[row - 1] === text;

// Waits until fn() gives a value that holds, polling; the last value.
export async function eventually(fn, holds = (x) => x, {timeout = 5000} = {}) {
  const end = Date.now() + timeout;
  let value = await fn();
  while (!holds(value) && Date.now() < end) {
    await sleep(25);
    value = await fn();
  }
  return value;
}

// The frame that shows the latest change has been drawn.
export const drawn = (browser) =>
  browser.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

// What the cursor's cell showed, looked at every 50 ms for 1.3 s: ['on'] for
// a cursor that stands still, ['off', 'on'] for one that blinks.
export const cursorStates = (browser) => browser.evaluate(() => new Promise((resolve) => {
  const seen = new Set();
  const start = performance.now();
  const look = () => {
    const cursor = document.querySelector('#screen .cursor');
    seen.add(!cursor ? 'gone' : getComputedStyle(cursor).boxShadow === 'none' ? 'off' : 'on');
    if (performance.now() - start < 1300) setTimeout(look, 50);
    else resolve([...seen].sort());
  };
  look();
}));

// The questions' screens: answers each with answer(i) and returns the
// questions asked.
export async function answerQuestions(browser, answer) {
  const asked = [];
  for (let i = 0; i < 3; i++) {
    const rows = await waitForScreen(browser, (r) =>
      r[7].trim() !== '' && !asked.includes(r[7].trim()) && r.slice(9, 12).join('\n') === ANSWERS.join('\n'),
      {what: `question ${i + 1}`});
    asked.push(rows[7].trim());
    await answer(i);
  }
  return asked;
}

export const reportShown = (rows) =>
  rows[4] === CONTINUE && /Mi deve £ \d+\.$/.test(rows.slice(9).filter((r) => r !== '').join(' '));
export const waitReport = (browser) => waitForScreen(browser, reportShown, {timeout: 30000, what: 'the report'});

// The report's last wait swallows its first polls' keys: presses until the
// title comes.
export async function leaveReport(browser, press, isTitle) {
  for (let i = 0; i < 40 && !isTitle(await screenRows(browser)); i++) {
    await press();
    await sleep(250);
  }
  await waitForScreen(browser, isTitle, {what: 'the title again'});
}

// node NAME.mjs BROWSER SITE_DIR DATA_DIR: runs body({browser, site, step,
// dataDir}) and sets the exit status.
export async function runBrowserTest(title, body, {viewport} = {}) {
  const [browserName, siteDir, dataDir] = process.argv.slice(2);
  let steps = 0;
  const step = (what) => {
    steps++;
    console.log(`${title} in ${browserName}: ${what}`);
  };
  const site = await serveSite(siteDir);
  const browser = await openBrowser(browserName, viewport ? {viewport} : {});
  try {
    await body({browser, site, step, dataDir});
    assert.deepEqual(browser.faults, [], 'the page reported no fault');
    assert.deepEqual(browser.requests.filter((url) => !url.startsWith(site.url) && !url.startsWith('data:')), [],
                     'nothing from another host');
    console.log(`${title} in ${browserName}: ${steps} steps passed`);
  } catch (e) {
    console.error(`${title} in ${browserName}: FAILED at step ${steps}: ${e.message}`);
    if (browser.faults.length) console.error(browser.faults.join('\n'));
    process.exitCode = 1;
  } finally {
    await browser.close();
    await site.close();
  }
}
