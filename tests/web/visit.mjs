// A whole visit in a real browser, by keyboard, over a local static server:
// the title, the card, three answers, the thinking, the report, the title
// again and the end; then a new game from the "Gioca ancora" button.
//   node visit.mjs BROWSER SITE_DIR DATA_DIR
import assert from 'node:assert/strict';

import {openBrowser} from './lib/browsers.mjs';
import {serveSite} from './lib/server.mjs';
import {cellColours, expectedScreen, screenRows, screenText, waitForScreen} from './lib/screen.mjs';
import {askedForm, writtenTexts} from './lib/texts.mjs';

const [browserName, siteDir, dataDir] = process.argv.slice(2);
const BLUE = 'rgb(0, 0, 170)';
const BLACK = 'rgb(0, 0, 0)';
const TITLE_PROMPT = '  Premere ESC per terminare, qualsiasi altro tasto per farsi visitare.';
const ANSWERS = ['         1) SI', '         2) NO', '         3) POCO/TALVOLTA'];
const THINKING = ' '.repeat(30) + 'MUMBLE, MUMBLE...';
const CONTINUE = ' '.repeat(23) + 'PREMERE UN TASTO PER CONTINUARE';

// Counts the page's timers and animation frames from its first script on,
// and the flashes of its bell; keeps row 10 as each frame left it, so that
// a screen shown briefly is seen however slowly the test polls.
function countCalls() {
  window.__flashes = 0;
  document.addEventListener('animationstart', () => window.__flashes++, true);
  window.__row10 = [];
  window.__calls = {setTimeout: 0, setInterval: 0, requestAnimationFrame: 0};
  for (const name of Object.keys(window.__calls)) {
    const original = window[name];
    window[name] = function (...args) {
      window.__calls[name]++;
      return original.apply(this, args);
    };
  }
  const frame = window.requestAnimationFrame;
  window.requestAnimationFrame = (callback) => frame((t) => {
    callback(t);
    const row = document.querySelectorAll('#screen > div')[9];
    if (row) window.__row10.push(row.textContent.replace(/ +$/, ''));
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
let steps = 0;
function step(what) {
  steps++;
  console.log(`${browserName}: ${what}`);
}

const site = await serveSite(siteDir);
const browser = await openBrowser(browserName);
try {
  const title = await expectedScreen(dataDir, 'title');
  const card = await expectedScreen(dataDir, 'card');
  const isTitle = (rows) => rows.join('\n') + '\n' === title;
  // Sexual complaints of a woman: the second group of texts.
  const texts = await writtenTexts(dataDir);
  const questions = texts.groups[1].map(([question]) => askedForm(question));
  const diagnoses = texts.leadIns.map(([diagnosis]) => diagnosis);

  await browser.addInitScript(countCalls);
  await browser.goto(site.url);
  step('the title, on blue');
  await waitForScreen(browser, isTitle, {what: 'the title'});
  for (const [row, col] of [[1, 1], [2, 3], [7, 28], [13, 50], [25, 80]]) {
    assert.equal((await cellColours(browser, row, col)).bg, BLUE, `background at row ${row}, col ${col}`);
  }
  assert.equal((await cellColours(browser, 7, 28)).fg, 'rgb(0, 170, 0)', 'the frame starts in green');
  assert.equal((await cellColours(browser, 2, 3)).fg, 'rgb(170, 0, 170)', 'the prompt is magenta');

  step('idle on the title: no timer, no animation frame');
  await sleep(200);
  await browser.evaluate(() => Object.keys(window.__calls).forEach((k) => (window.__calls[k] = 0)));
  await sleep(1500);
  assert.deepEqual(await browser.evaluate(() => window.__calls),
                   {setTimeout: 0, setInterval: 0, requestAnimationFrame: 0});

  step('the card, typed');
  await browser.press('Space');
  const rowIs = (row, text) => (rows) => rows[row - 1] === text;
  await waitForScreen(browser, rowIs(5, '    NOME:'), {what: 'the NOME prompt'});
  assert.equal((await cellColours(browser, 5, 11)).cursor, true, 'the cursor after the prompt');
  // One key redraws only what it changed: its cell, and the cursor's move.
  await browser.evaluate(() => {
    window.__touched = new Set();
    const cells = [...document.querySelectorAll('#screen span')];
    new MutationObserver((records) => {
      for (const r of records) {
        const cell = r.target.nodeType === Node.TEXT_NODE ? r.target.parentElement : r.target;
        window.__touched.add(cells.indexOf(cell.closest('span')));
      }
    }).observe(document.getElementById('screen'),
               {subtree: true, childList: true, characterData: true, attributes: true});
  });
  await browser.type('m');
  await waitForScreen(browser, rowIs(5, '    NOME: m'), {what: 'the first letter'});
  await sleep(100);
  assert.deepEqual(await browser.evaluate(() => [...window.__touched].sort((a, b) => a - b)), [4 * 80 + 10, 4 * 80 + 11],
                   'a letter touches its cell and the next, where the cursor goes');
  const lines = [['aria', 6, ' COGNOME:'], ['rossi', 7, "    ETA':"], ['42', 8, '   SESSO: M/F']];
  for (const [text, row, next] of lines) {
    await browser.type(text);
    await browser.press('Enter');
    await waitForScreen(browser, rowIs(row, next), {what: next.trim()});
  }
  await browser.type('f');
  await waitForScreen(browser, rowIs(11, ' In quale di queste categorie si riconosce?'), {what: 'the categories'});
  await browser.type('3');
  await waitForScreen(browser, (rows) => rows.join('\n') + '\n' === card, {what: 'the card as expected'});
  assert.equal((await cellColours(browser, 5, 11)).cursor, false, 'no cursor once the lines are typed');

  step('three questions, three answers');
  await browser.type('1');
  const asked = [];
  for (const answer of ['1', '2', '3']) {
    const rows = await waitForScreen(browser, (r) =>
      r[7].trim() !== '' && !asked.includes(r[7].trim()) && r.slice(9, 12).join('\n') === ANSWERS.join('\n'),
      {what: `question ${asked.length + 1}`});
    asked.push(rows[7].trim());
    assert.ok(questions.includes(asked.at(-1)), `a question of the group: ${asked.at(-1)}`);
    await browser.type(answer);
  }

  step('the thinking pause');
  const thought = () => browser.evaluate((text) => window.__row10.includes(text), THINKING);
  for (let i = 0; i < 400 && !(await thought()); i++) await sleep(25);
  assert.ok(await thought(), 'MUMBLE, MUMBLE... in full on row 10');

  step('the report with the bill');
  const report = await waitForScreen(browser, (rows) => rows[4] === CONTINUE && /Mi deve £ \d+\.$/.test(
      rows.slice(9).filter((r) => r !== '').join(' ')), {timeout: 30000, what: 'the report'});
  const text = report.slice(9).filter((r) => r !== '').join(' ');
  assert.match(text, / Sig\.ra MARIA ROSSI, si può accomodare dalla mia segretaria\. Mi deve £ [5-9]0000\.$/);
  assert.ok(diagnoses.some((leadIn) => text.startsWith(` ${leadIn} `)), `a diagnosis's lead-in opens: ${text}`);
  assert.equal(report[1], '               * IL DOTTOR GIROSCOPIO * Studio medico, Genova *');

  step('back to the title');
  // The report's last wait swallows its first polls' keys: press until it goes.
  for (let i = 0; i < 40 && !isTitle(await screenRows(browser)); i++) {
    await browser.press('Space');
    await sleep(250);
  }
  await waitForScreen(browser, isTitle, {what: 'the title again'});

  step('ESC: the end, in the standard colours');
  await browser.press('Escape');
  await waitForScreen(browser, isTitle, {what: 'the last screen'});
  await browser.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
  const again = async () => browser.evaluate(() => !document.getElementById('again').hidden);
  for (let i = 0; i < 40 && !(await again()); i++) await sleep(25);
  assert.equal(await again(), true, 'the "Gioca ancora" button shows');
  assert.equal((await cellColours(browser, 1, 1)).bg, BLACK, 'the background in the standard colours');
  assert.equal((await cellColours(browser, 3, 1)).cursor, true, 'the cursor shows below the prompt');
  await browser.press('Space');
  await sleep(300);
  assert.equal(await screenText(browser), title, 'keys do nothing once ended');

  step('"Gioca ancora" starts again; the ESC button ends it');
  await browser.tap('#again');
  await waitForScreen(browser, (rows) => isTitle(rows), {what: 'a new title'});
  for (let i = 0; i < 40 && (await cellColours(browser, 1, 1)).bg !== BLUE; i++) await sleep(25);
  assert.equal((await cellColours(browser, 1, 1)).bg, BLUE, 'blue again');
  await browser.tap('#buttons button[data-key="Escape"]');
  for (let i = 0; i < 40 && !(await again()); i++) await sleep(25);
  assert.equal(await again(), true, 'the ESC button ends the game');

  step('a phone: the grid fits, a tap brings the keyboard, the bell flashes without sound');
  await browser.resize(390, 844);
  await browser.tap('#again');
  await waitForScreen(browser, isTitle, {what: 'the title on a phone'});
  const fit = await browser.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    const rows = [...document.querySelectorAll('#screen > div')].map((row) => {
      const first = row.firstElementChild.getBoundingClientRect();
      const last = row.lastElementChild.getBoundingClientRect();
      return {oneLine: first.top === last.top, height: row.getBoundingClientRect().height};
    });
    const buttons = [...document.querySelectorAll('#controls button:not([hidden])')].map((b) => b.getBoundingClientRect());
    return {left: box.left, right: box.right, bottom: box.bottom, rows: rows.length,
            buttonsInside: buttons.every((b) => b.left >= 0 && b.right <= innerWidth && b.bottom <= innerHeight),
            oneLine: rows.every((r) => r.oneLine),
            heights: Math.max(...rows.map((r) => r.height)) - Math.min(...rows.map((r) => r.height))};
  });
  assert.deepEqual(fit.rows, 25);
  assert.ok(fit.left >= 0 && fit.right <= 390 && fit.bottom <= 844, `the grid within the window: ${JSON.stringify(fit)}`);
  assert.ok(fit.oneLine, 'every row of 80 cells on one line');
  assert.ok(fit.buttonsInside, 'every button within the window');
  assert.ok(fit.heights < 0.5, `every row as high as the others, within ${fit.heights} px`);
  await browser.tap('#mute');
  await browser.tap('#screen');
  assert.equal(await browser.evaluate(() => document.activeElement.id), 'keys', 'a tap focuses the input');
  const flashes = await browser.evaluate(() => window.__flashes);
  await browser.evaluate(() => {
    const input = document.getElementById('keys');
    input.value = 'x';
    input.dispatchEvent(new InputEvent('input', {data: 'x', inputType: 'insertText', bubbles: true}));
  });
  await waitForScreen(browser, rowIs(5, '    NOME:'), {what: 'the card from the phone keyboard'});
  // The flash's animation starts with a frame after the drawing's.
  const flashed = async () => (await browser.evaluate(() => window.__flashes)) - flashes;
  for (let i = 0; i < 40 && (await flashed()) === 0; i++) await sleep(25);
  assert.equal(await flashed(), 1, 'the bell flashed once');
  await browser.tap('#buttons button[data-key="5"]');
  await waitForScreen(browser, rowIs(5, '    NOME: 5'), {what: 'the 5 button typed'});

  assert.deepEqual(browser.faults, [], 'the page reported no fault');
  assert.deepEqual(browser.requests.filter((url) => !url.startsWith(site.url)), [], 'nothing from another host');
  assert.ok(browser.requests.some((url) => url.endsWith('/giroscopio.wasm')), 'the requests were seen');
  console.log(`${browserName}: ${steps} steps passed`);
} catch (e) {
  console.error(`${browserName}: FAILED at step ${steps}: ${e.message}`);
  if (browser.faults.length) console.error(browser.faults.join('\n'));
  process.exitCode = 1;
} finally {
  await browser.close();
  await site.close();
}
