// A whole visit in a real browser by keyboard alone, over a local static
// server: the title, the card (a paste among the typing), three answers,
// the thinking, the report read out and shared, the title again and the
// end; a new game from "Gioca ancora" in the same page, a break, and a new
// game after it.
//   node visit.mjs BROWSER SITE_DIR DATA_DIR
import assert from 'node:assert/strict';

import {
  cursorStates, CONTINUE, THINKING, answerQuestions, drawn, eventually, leaveReport, rowIs, runBrowserTest, sleep, waitReport,
} from './lib/run.mjs';
import {cellColours, expectedScreen, saidTexts, screenRows, screenText, waitForScreen} from './lib/screen.mjs';
import {askedForm, writtenTexts} from './lib/texts.mjs';

const BLUE = 'rgb(0, 0, 170)';
const BLACK = 'rgb(0, 0, 0)';
const YELLOW = 'rgb(255, 255, 85)';

// Counts the page's timers and animation frames from its first script on,
// and the flashes of its bell; keeps row 10 as each frame left it, so that
// a screen shown briefly is seen however slowly the test polls. Stands in
// for the Web Share API and the clipboard, keeping what they were given.
function instrument() {
  // Loads of the page in this tab, kept across a reload (a blank page has
  // no storage).
  if (location.protocol === 'http:') {
    sessionStorage.setItem('loads', String(Number(sessionStorage.getItem('loads') ?? 0) + 1));
  }
  window.__flashes = 0;
  document.addEventListener('animationstart', (e) => {
    if (e.animationName === 'flash') window.__flashes++;
  }, true);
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
  // Everything read out, beyond the few texts the log keeps.
  window.__said = [];
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver((records) => {
      for (const r of records) for (const p of r.addedNodes) window.__said.push(p.textContent);
    }).observe(document.getElementById('said'), {childList: true});
  });
  window.__shared = [];
  window.__copied = [];
  window.__clipboard = navigator.clipboard;
  Object.defineProperty(navigator, 'share', {
    configurable: true,
    value: async (data) => {
      window.__shared.push(data);
    },
  });
  Object.defineProperty(navigator, 'clipboard', {
    configurable: true,
    value: {writeText: async (text) => window.__copied.push(text)},
  });
}

// What Ctrl+V will paste, through the browser's own clipboard.
const copy = async (browser, text) =>
  assert.equal(await browser.evaluate((t) => window.__clipboard.writeText(t).then(() => 'copied'), text), 'copied');

await runBrowserTest('visit', async ({browser, site, step, dataDir}) => {
  const title = await expectedScreen(dataDir, 'title');
  const card = await expectedScreen(dataDir, 'card');
  const isTitle = (rows) => rows.join('\n') + '\n' === title;
  // Sexual complaints of a woman: the second group of texts.
  const texts = await writtenTexts(dataDir);
  const questions = texts.groups[1].map(([question]) => askedForm(question));
  const diagnoses = texts.leadIns.map(([diagnosis]) => diagnosis);
  const focused = () => browser.evaluate(() => document.activeElement.id);
  const lastSaid = async () => (await saidTexts(browser)).at(-1);

  await browser.addInitScript(instrument);
  await browser.goto(site.url);
  step('the title, on blue, read out in words');
  await waitForScreen(browser, isTitle, {what: 'the title'});
  for (const [row, col] of [[1, 1], [2, 3], [7, 28], [13, 50], [25, 80]]) {
    assert.equal((await cellColours(browser, row, col)).bg, BLUE, `background at row ${row}, col ${col}`);
  }
  assert.equal((await cellColours(browser, 7, 28)).fg, 'rgb(0, 170, 0)', 'the frame starts in green');
  assert.equal((await cellColours(browser, 7, 30)).fg, 'rgb(0, 170, 170)', 'the third star in cyan');
  assert.equal((await cellColours(browser, 2, 3)).fg, 'rgb(170, 0, 170)', 'the prompt is magenta');
  assert.deepEqual(await eventually(() => saidTexts(browser), (said) => said.length > 0),
                   ['Premere ESC per terminare, qualsiasi altro tasto per farsi visitare.\nIL DOTTOR\nGIROSCOPIO']);

  step('the screen is rows of text, a span only where the colour changes');
  const shape = await browser.evaluate(() => {
    const rows = [...document.querySelectorAll('#screen > div')];
    return {rows: rows.length, prompt: rows[1].children.length, blank: rows[20].childNodes.length,
            frameTop: rows[6].children.length, elements: document.querySelectorAll('*').length};
  });
  // The prompt is one run of magenta; the top of the frame 23 stars in 21
  // runs: its first two both green, two in the middle both bright white.
  assert.deepEqual({...shape, elements: undefined}, {rows: 25, prompt: 1, blank: 1, frameTop: 21, elements: undefined});
  assert.ok(shape.elements <= 200, `at most 200 elements on the title, not ${shape.elements}`);

  step('idle on the title: no timer, no animation frame');
  await sleep(200);
  await browser.evaluate(() => Object.keys(window.__calls).forEach((k) => (window.__calls[k] = 0)));
  await sleep(1500);
  assert.deepEqual(await browser.evaluate(() => window.__calls),
                   {setTimeout: 0, setInterval: 0, requestAnimationFrame: 0});

  step('the screen has the focus, visibly; Shift+Tab leaves it for "Suono", Tab comes back');
  // Headless Firefox's window never has the focus, so nothing there shows
  // as focused and no key presses a button: the rings and the keys on a
  // button are seen in Chromium.
  const ringed = browser.name === 'chromium';
  assert.equal(await focused(), 'keys');
  if (ringed) {
    assert.equal(await browser.evaluate(() => getComputedStyle(document.getElementById('screen')).outlineColor), YELLOW,
                 'the screen is ringed');
  }
  await browser.chord('Shift', 'Tab');
  assert.equal(await focused(), 'sound');
  if (ringed) {
    assert.equal(await browser.evaluate(() => getComputedStyle(document.getElementById('sound')).outlineColor), YELLOW,
                 'the focused button is ringed');
  }
  if (ringed) {
    await browser.press('Space');
    assert.equal(await browser.evaluate(() => document.getElementById('sound').getAttribute('aria-pressed')), 'false',
                 'Space switched the sound off');
    await browser.press('Enter');
    assert.equal(await browser.evaluate(() => document.getElementById('sound').getAttribute('aria-pressed')), 'true',
                 'Enter switched it on again');
  }
  for (let i = 0; i < 4 && (await focused()) !== 'keys'; i++) await browser.press('Tab');
  assert.equal(await focused(), 'keys', 'Tab after "Aiuto" is back on the screen');
  await sleep(200);
  assert.equal(await screenText(browser), title, 'none of these keys reached the game');

  step('the card, typed; a paste as typing; Ctrl+V and Shift+Insert are not keys of the game');
  await browser.press('Space');
  await waitForScreen(browser, rowIs(5, '    NOME:'), {what: 'the NOME prompt'});
  assert.equal(await lastSaid(), 'IL DOTTOR GIROSCOPIO Studio medico, Genova\nBuon giorno. Si sieda e riempia la scheda.\nNOME:');
  const saidAtPrompt = await saidTexts(browser);
  assert.equal((await cellColours(browser, 5, 11)).cursor, true, 'the cursor after the prompt');
  assert.deepEqual(await cursorStates(browser), ['off', 'on'], 'the cursor blinks');
  // One key redraws only the row it changed.
  await browser.evaluate(() => {
    window.__touched = new Set();
    const screen = document.getElementById('screen');
    const rows = [...document.querySelectorAll('#screen > div')];
    new MutationObserver((records) => {
      for (const r of records) {
        if (r.target === screen && r.attributeName === 'class') continue;  // the cursor's blink
        const node = r.target.nodeType === Node.TEXT_NODE ? r.target.parentElement : r.target;
        window.__touched.add(rows.findIndex((row) => row.contains(node)));
      }
    }).observe(document.getElementById('screen'),
               {subtree: true, childList: true, characterData: true, attributes: true});
  });
  await browser.type('m');
  await waitForScreen(browser, rowIs(5, '    NOME: m'), {what: 'the first letter'});
  await sleep(100);
  assert.deepEqual(await browser.evaluate(() => [...window.__touched]), [4], 'a letter touches its row alone');
  await copy(browser, 'xria');
  await browser.chord('Control', 'v');
  await waitForScreen(browser, rowIs(5, '    NOME: mxria'), {what: 'the paste, typed'});
  await copy(browser, '');
  await browser.press('Home');
  await browser.press('ArrowRight');
  await browser.chord('Shift', 'Insert');
  // Overwrite still: Shift+Insert did not switch the insert mode on.
  await browser.type('a');
  await waitForScreen(browser, rowIs(5, '    NOME: maria'), {what: 'the pasted name, mended'});
  await sleep(100);
  assert.deepEqual(await saidTexts(browser), saidAtPrompt, 'nothing typed is read out: the input says it');
  await browser.press('Enter');
  await waitForScreen(browser, rowIs(6, ' COGNOME:'), {what: 'COGNOME'});
  assert.equal(await lastSaid(), 'NOME: MARIA\nCOGNOME:', 'the name as the card writes it again, and the next prompt');
  for (const [text, row, next] of [['rossi', 7, "    ETA':"], ['42', 8, '   SESSO: M/F']]) {
    await browser.type(text);
    await browser.press('Enter');
    await waitForScreen(browser, rowIs(row, next), {what: next.trim()});
  }
  await browser.type('f');
  await waitForScreen(browser, rowIs(11, ' In quale di queste categorie si riconosce?'), {what: 'the categories'});
  const menu = await lastSaid();
  assert.equal(menu, 'SESSO: F\nIn quale di queste categorie si riconosce?\n1) DISOCCUPATO\n2) STUDENTE\n' +
               '3) LIBERO PROFESSIONISTA\n4) DIPENDENTE\n5) CASALINGA/O', 'the choice written, and the menu');
  await browser.type('3');
  await waitForScreen(browser, (rows) => rows.join('\n') + '\n' === card, {what: 'the card as expected'});
  assert.equal((await cellColours(browser, 5, 11)).cursor, false, 'no cursor once the lines are typed');

  step('three questions, three answers, each read out with its answers');
  await browser.type('1');
  const asked = await answerQuestions(browser, async (i) => {
    const said = await lastSaid();
    assert.match(said, /\?\n1\) SI\n2\) NO\n3\) POCO\/TALVOLTA$/, `question ${i + 1} read out: ${said}`);
    await browser.type(String(i + 1));
  });
  for (const question of asked) assert.ok(questions.includes(question), `a question of the group: ${question}`);

  step('the thinking pause');
  const thought = () => browser.evaluate((text) => window.__row10.includes(text), THINKING);
  assert.ok(await eventually(thought, (x) => x, {timeout: 10000}), 'MUMBLE, MUMBLE... in full on row 10');

  step('the report with the bill, read out and shared as the screen shows it');
  const report = await waitReport(browser);
  const text = report.slice(9).filter((r) => r !== '').join(' ');
  assert.match(text, / Sig\.ra MARIA ROSSI, si può accomodare dalla mia segretaria\. Mi deve £ [5-9]0000\.$/);
  assert.ok(diagnoses.some((leadIn) => text.startsWith(` ${leadIn} `)), `a diagnosis's lead-in opens: ${text}`);
  assert.equal(report[1], '               * IL DOTTOR GIROSCOPIO * Studio medico, Genova *');
  assert.equal(report[4], CONTINUE);
  const spoken = (await eventually(lastSaid, (s) => s.includes('Mi deve'))).split('\n');
  assert.deepEqual(spoken.slice(0, 2), ['IL DOTTOR GIROSCOPIO Studio medico, Genova', CONTINUE.trim()]);
  assert.equal(spoken.slice(2).join(' '), text.trim(), 'the report read out');
  assert.deepEqual(await browser.evaluate(() => window.__said.filter((said) => said.includes('MUMBLE'))), [],
                   'the thinking\'s sweep is not read out');
  assert.equal(await browser.evaluate(() => document.getElementById('share').hidden), false, '"Condividi" shows');
  await browser.chord('Shift', 'Tab');
  await browser.chord('Shift', 'Tab');
  assert.equal(await focused(), 'share', 'before "Suono" in the focus order');
  const pressShare = () => (ringed ? browser.press('Enter') : browser.tap('#share'));
  await pressShare();
  assert.deepEqual(await eventually(() => browser.evaluate(() => window.__shared), (s) => s.length > 0),
                   [{text: text.trim()}], 'the Web Share API had the report');
  await browser.evaluate(() => delete navigator.share);
  await pressShare();
  assert.deepEqual(await eventually(() => browser.evaluate(() => window.__copied), (s) => s.length > 0),
                   [text.trim()], 'without it the clipboard had it');
  assert.equal(await browser.evaluate(() => document.getElementById('status').textContent),
               'Referto copiato negli appunti.');
  assert.ok(isTitle(await screenRows(browser)) === false, 'sharing is no key of the game');
  await browser.evaluate(() => document.getElementById('keys').focus());

  step('back to the title');
  await leaveReport(browser, () => browser.press('Space'), isTitle);
  assert.equal(await browser.evaluate(() => document.getElementById('share').hidden), true, '"Condividi" is gone');

  step('ESC: the end, in the standard colours, with the game\'s buttons disabled');
  await browser.press('Escape');
  const again = () => browser.evaluate(() => !document.getElementById('again').hidden);
  assert.equal(await eventually(again), true, 'the "Gioca ancora" button shows');
  await drawn(browser);
  assert.equal((await cellColours(browser, 1, 1)).bg, BLACK, 'the background in the standard colours');
  assert.equal((await cellColours(browser, 3, 1)).cursor, true, 'the cursor shows below the prompt');
  assert.deepEqual(await browser.evaluate(() => [...document.querySelectorAll('#buttons button')].map((b) => b.disabled)),
                   new Array(10).fill(true), 'every key button disabled');
  assert.equal(await browser.evaluate(() => getComputedStyle(document.querySelector('#buttons button')).color),
               'rgb(136, 136, 136)', 'and greyed');
  assert.equal(await browser.evaluate(() => document.getElementById('status').textContent),
               'La visita è finita: «Gioca ancora» ne comincia una nuova.');
  await browser.press('Space');
  await sleep(300);
  assert.equal(await screenText(browser), title, 'keys do nothing once ended');

  step('"Gioca ancora" starts again in the same page; the ESC button ends it');
  await browser.tap('#again');
  await waitForScreen(browser, isTitle, {what: 'a new title'});
  assert.equal(await eventually(async () => (await cellColours(browser, 1, 1)).bg, (bg) => bg === BLUE), BLUE, 'blue again');
  assert.equal(await browser.evaluate(() => document.querySelector('#buttons button').disabled), false, 'buttons live again');
  await browser.tap('#buttons button[data-key="Escape"]');
  assert.equal(await eventually(again), true, 'the ESC button ends the game');

  step('refused names read out one by one, also as the screen scrolls; a break while typing');
  await browser.tap('#again');
  await waitForScreen(browser, isTitle, {what: 'a new title'});
  await browser.evaluate(() => document.getElementById('keys').focus());
  await browser.press('Space');
  await waitForScreen(browser, rowIs(5, '    NOME:'), {what: 'the NOME prompt'});
  const allSaid = () => browser.evaluate(() => window.__said);
  const saidBefore = (await allSaid()).length;
  // Each refusal takes three rows: from the prompt on row 5 the eighth
  // scrolls the screen twice.
  for (let i = 1; i <= 8; i++) {
    await browser.type('a,b');
    await browser.press('Enter');
    await eventually(allSaid, (said) => said.length >= saidBefore + i);
  }
  await waitForScreen(browser, rowIs(24, '    NOME:'), {what: 'the prompt at the foot'});
  await sleep(200);
  assert.deepEqual((await allSaid()).slice(saidBefore),
                   new Array(8).fill('Redo from start\nNOME:'), 'each refusal read out, and nothing more');
  await browser.type('lu');
  await waitForScreen(browser, rowIs(24, '    NOME: lu'), {what: 'the name'});
  await browser.chord('Control', 'c');
  await waitForScreen(browser, (rows) => rows[rows.indexOf('    NOME: lu*Break*') + 1] === 'Hit any key to return to system',
                      {what: 'the break'});
  assert.equal(await eventually(lastSaid, (s) => s.includes('Break')), '*Break*\nHit any key to return to system',
               'the break read out, not the name again');
  await browser.press('Space');
  assert.equal(await eventually(again), true, '"Gioca ancora" after the break');
  // The module cannot be fetched for a moment: the page says so, and the
  // button tries again.
  await browser.evaluate(() => {
    window.__fetch = window.fetch;
    window.fetch = () => Promise.reject(new TypeError('no network'));
  });
  await browser.tap('#again');
  assert.equal(await eventually(() => browser.evaluate(() => document.getElementById('status').textContent),
                                (t) => t.startsWith('Non')),
               'Non è stato possibile ricominciare: riprovare con «Gioca ancora» quando la rete torna.');
  assert.equal(await eventually(again), true, '"Gioca ancora" again');
  assert.equal(await browser.evaluate(() => document.getElementById('fault') !== null), false,
               'a failed new game is not a page that cannot start');
  await browser.evaluate(() => (window.fetch = window.__fetch));
  await browser.tap('#again');
  await waitForScreen(browser, isTitle, {what: 'the title after the break'});
  await browser.evaluate(() => document.getElementById('keys').focus());
  await browser.press('Space');
  await waitForScreen(browser, rowIs(5, '    NOME:'), {what: 'a card in the new game'});
  assert.equal(await browser.evaluate(() => sessionStorage.getItem('loads')), '1', 'the page was never loaded again');
  assert.ok(browser.requests.some((url) => url.endsWith('/giroscopio.wasm')), 'the requests were seen');
});
