// The page's own controls and what assistive technology finds: axe-core
// finds no serious or critical fault on the title, the card, a question,
// the thinking, the report and the end; every button has a name that
// matches its state; the help opens and closes and never reaches the game;
// the fullscreen button where the browser allows it.
//   node controls.mjs BROWSER SITE_DIR DATA_DIR
import assert from 'node:assert/strict';
import {readFile} from 'node:fs/promises';
import {createRequire} from 'node:module';

import {
  THINKING, answerQuestions, eventually, leaveReport, rowIs, runBrowserTest, sleep, TITLE_PROMPT, waitReport,
} from './lib/run.mjs';
import {screenRows, screenText, waitForScreen} from './lib/screen.mjs';

const axeSource = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// The serious and critical violations, as "rule: target" lines. The
// screen's own cells are the design's 16 colours on blue: only there is the
// contrast rule left out.
async function violations(browser) {
  await browser.evaluate(axeSource);
  return browser.evaluate(async () => {
    const serious = (results) => results.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
        .flatMap((v) => v.nodes.map((n) => `${v.id}: ${n.target.join(' ')}`));
    const all = await window.axe.run(document, {rules: {'color-contrast': {enabled: false}}});
    const contrast = await window.axe.run({exclude: [['#screen']]}, {runOnly: ['color-contrast']});
    return [...serious(all), ...serious(contrast)];
  });
}

const buttonStates = (browser) => browser.evaluate(() =>
  [...document.querySelectorAll('button')].filter((b) => b.getClientRects().length > 0).map((b) => {
    const label = b.getAttribute('aria-label') ?? b.textContent.trim();
    const pressed = b.getAttribute('aria-pressed');
    return pressed === null ? label : `${label} (${pressed === 'true' ? 'on' : 'off'})`;
  }));

await runBrowserTest('controls', async ({browser, site, step, dataDir}) => {
  const isTitle = (rows) => rows[1] === TITLE_PROMPT && rows[6] === ' '.repeat(27) + '*'.repeat(23);
  const judge = async (where) => assert.deepEqual(await violations(browser), [], `no serious fault on ${where}`);
  await browser.goto(site.url);
  await waitForScreen(browser, isTitle, {what: 'the title'});

  step('the title: the page described, the buttons named as their states are');
  await judge('the title');
  assert.deepEqual(await browser.evaluate(() => ({
    lang: document.documentElement.lang,
    description: document.querySelector('meta[name="description"]')?.content.startsWith('Il Dottor Giroscopio: '),
    theme: document.querySelector('meta[name="theme-color"]')?.content,
    heading: document.querySelector('h1')?.textContent,
    log: document.getElementById('said').getAttribute('role'),
  })), {lang: 'it', description: true, theme: '#0000aa', heading: 'Il Dottor Giroscopio', log: 'log'});
  const full = await browser.evaluate(() => document.fullscreenEnabled);
  const fullNamed = full ? ['Schermo intero (off)'] : [];
  assert.deepEqual(await buttonStates(browser),
                   ['1', '2', '3', '4', '5', 'M', 'F', 'Cancella', 'ESC', 'Invio', 'Suono (on)', ...fullNamed, 'Aiuto']);
  await browser.tap('#sound');
  assert.ok((await buttonStates(browser)).includes('Suono (off)'), 'the sound off, and said so');
  assert.equal(await browser.evaluate(() => getComputedStyle(document.getElementById('sound')).textDecorationLine),
               'line-through', 'and shown so');
  await browser.tap('#sound');
  assert.ok((await buttonStates(browser)).includes('Suono (on)'), 'on again');

  step('the help, in Italian, closed by ESC and by its button, never a key of the game');
  await browser.tap('#help-open');
  const shown = () => browser.evaluate(() => document.getElementById('help').open);
  assert.equal(await shown(), true);
  const helpText = await browser.evaluate(() => document.getElementById('help').innerText);
  // The version is the changelog's first entry's, as everywhere else.
  const changelog = await readFile(new URL('../../packaging/changelog', `file://${dataDir}/`), 'utf8');
  const version = changelog.match(/^giroscopio \(([^)]+)\)/)[1];
  for (const words of ['Maiusc+Tab', 'Suono', 'ESC chiude il programma', 'Ctrl+V incolla', '1 sì, 2 no',
                       `Versione ${version}, licenza MIT.`]) {
    assert.ok(helpText.includes(words), `the help says "${words}"`);
  }
  await judge('the help');
  // Headless Firefox takes no key for a window without the focus: there
  // the help is closed by its button alone.
  if (browser.name === 'chromium') {
    await browser.press('Escape');
    assert.equal(await eventually(shown, (open) => !open), false, 'ESC closed it');
    assert.equal(await browser.evaluate(() => document.activeElement.id), 'keys', 'back on the screen');
    await sleep(300);
    assert.equal(isTitle(await screenRows(browser)), true, 'the ESC did not end the game');
    assert.equal(await browser.evaluate(() => document.getElementById('again').hidden), true, 'still playing');
    await browser.tap('#help-open');
    await browser.type('x');
    await sleep(300);
    assert.equal(isTitle(await screenRows(browser)), true, 'a letter in the help is not a key of the game');
  }
  await browser.tap('#help-close');
  assert.equal(await shown(), false, 'its button closed it');

  step('fullscreen where the browser allows it');
  if (full) {
    await browser.tap('#full');
    const outcome = () => browser.evaluate(() =>
      document.fullscreenElement !== null ? 'fullscreen' : document.getElementById('status').textContent);
    const got = await eventually(outcome, (o) => o !== '');
    if (browser.name === 'chromium') assert.equal(got, 'fullscreen');
    // Headless Firefox offers fullscreen and then refuses it: the page says so.
    if (got === 'fullscreen') {
      const said = (state) => eventually(() => buttonStates(browser), (states) => states.includes(state));
      assert.ok((await said('Schermo intero (on)')).includes('Schermo intero (on)'), 'the button says it is on');
      await browser.tap('#full');
      assert.equal(await eventually(() => browser.evaluate(() => document.fullscreenElement === null)), true);
      assert.ok((await said('Schermo intero (off)')).includes('Schermo intero (off)'), 'and off again');
    } else {
      assert.equal(got, 'Lo schermo intero non è disponibile.');
    }
  } else {
    assert.equal(await browser.evaluate(() => document.getElementById('full').hidden), true, 'no button for it');
  }

  step('the card, a question, the thinking, the report and the end');
  await browser.evaluate(() => document.getElementById('keys').focus());
  await browser.press('Space');
  await waitForScreen(browser, rowIs(5, '    NOME:'), {what: 'the card'});
  await judge('the card');
  for (const [text, row, next] of [['anna', 6, ' COGNOME:'], ['bianchi', 7, "    ETA':"], ['30', 8, '   SESSO: M/F']]) {
    await browser.type(text);
    await browser.press('Enter');
    await waitForScreen(browser, rowIs(row, next), {what: next.trim()});
  }
  await browser.type('f');
  await waitForScreen(browser, rowIs(11, ' In quale di queste categorie si riconosce?'));
  await browser.type('2');
  await waitForScreen(browser, rowIs(11, ' Di che genere di disturbi soffre?'));
  await browser.type('3');
  let judged = false;
  await answerQuestions(browser, async (i) => {
    if (!judged) await judge('a question');
    judged = true;
    await browser.type(String(i + 1));
  });
  await waitForScreen(browser, rowIs(10, THINKING), {what: 'the thinking'});
  await judge('the thinking');
  await waitReport(browser);
  await judge('the report');
  assert.ok((await buttonStates(browser)).includes('Condividi'), '"Condividi" at the report');
  await leaveReport(browser, () => browser.press('Space'), isTitle);
  await browser.press('Escape');
  await eventually(() => browser.evaluate(() => !document.getElementById('again').hidden));
  await judge('the end');
  assert.deepEqual((await buttonStates(browser)).slice(0, 2), ['1', '2']);
  assert.equal(await browser.evaluate(() => document.querySelectorAll('#buttons button:disabled').length), 10,
               'the game\'s buttons disabled for assistive technology too');
  assert.match(await screenText(browser), /Premere ESC/);
});
