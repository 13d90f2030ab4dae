// A whole visit by touch on a phone, upright and then turned: a tap on the
// screen brings the keyboard, whose letters come as text; with the keyboard
// up the letters keep their size and the cursor's row stays in sight; the
// rest by the buttons under the screen, the report shared, the end and a
// new game. Chromium alone emulates a phone's touch.
//   node touch.mjs chromium SITE_DIR DATA_DIR
import assert from 'node:assert/strict';

import {answerQuestions, drawn, eventually, rowIs, runBrowserTest, sleep, TITLE_PROMPT, waitReport} from './lib/run.mjs';
import {screenRows, waitForScreen} from './lib/screen.mjs';

function instrument() {
  window.__shared = [];
  Object.defineProperty(navigator, 'share', {configurable: true, value: async (data) => window.__shared.push(data)});
}

const PHONE = {isMobile: true, hasTouch: true, deviceScaleFactor: 2};
// [width, height, the keyboard's height, the letters' size the width
// gives, the sex's button and the title it gives]
const HOLDS = [['upright', 390, 844, 340, 390 / 48.5, 'F', 'Sig.ra'], ['turned', 844, 390, 200, 844 / 48.5, 'M', 'Sig.']];

const fontSize = (browser) => browser.evaluate(() => parseFloat(getComputedStyle(document.getElementById('screen')).fontSize));
const cursorRowInSight = (browser) => browser.evaluate(() => {
  const cursor = document.querySelector('#screen .cursor');
  if (!cursor) return 'no cursor';
  const box = cursor.getBoundingClientRect();
  const view = window.visualViewport;
  return box.top >= 0 && box.bottom <= view.height ? 'in sight' : `at ${box.top}..${box.bottom} of ${view.height}`;
});

await runBrowserTest('touch', async ({browser, site, step}) => {
  // The soft keyboard's letters: text put into the focused field, no key.
  const typeSoftly = async (text) => {
    for (const ch of text) await browser.page.keyboard.sendCharacter(ch);
  };
  await browser.addInitScript(instrument);
  for (const [hold, width, height, keyboard, widthFont, sex, title] of HOLDS) {
    await browser.resize(width, height, PHONE);
    await browser.goto(site.url);
    await waitForScreen(browser, rowIs(2, TITLE_PROMPT), {what: 'the title'});

    step(`${hold}: a tap on the screen focuses its input, over the cursor's cell`);
    assert.equal(await browser.evaluate(() => matchMedia('(pointer: coarse)').matches), true, 'a phone');
    assert.notEqual(await browser.evaluate(() => document.activeElement.id), 'keys', 'no keyboard before a tap');
    await browser.touch('#screen');
    assert.equal(await browser.evaluate(() => document.activeElement.id), 'keys');
    await typeSoftly('x');
    await waitForScreen(browser, rowIs(5, '    NOME:'), {what: 'the card from the soft keyboard'});
    await drawn(browser);
    const input = await browser.evaluate(() => {
      const a = document.getElementById('keys').getBoundingClientRect();
      const b = document.querySelector('#screen .cursor').getBoundingClientRect();
      return Math.abs(a.left - b.left) < 1 && Math.abs(a.top - b.top) < 1;
    });
    assert.equal(input, true, 'the input sits on the cursor');

    step(`${hold}: the keyboard up, the letters as large as the width allows and the cursor in sight`);
    const before = await fontSize(browser);
    await browser.resize(width, height - keyboard, PHONE);
    await drawn(browser);
    assert.ok(Math.abs((await fontSize(browser)) - widthFont) < 0.05,
              `letters of ${await fontSize(browser)} px, ${before} px before, ${widthFont} the width's`);
    assert.equal(await cursorRowInSight(browser), 'in sight');
    await typeSoftly('lia');
    await browser.touch('#buttons button[data-key="Backspace"]');
    await typeSoftly('a');
    await waitForScreen(browser, rowIs(5, '    NOME: lia'), {what: 'the name, mended'});
    assert.equal(await browser.evaluate(() => document.activeElement.id), 'keys', 'the buttons leave the keyboard up');
    await browser.touch('#buttons button[data-key="Enter"]');
    await waitForScreen(browser, rowIs(6, ' COGNOME:'), {what: 'COGNOME'});
    for (const [text, row, next] of [['neri', 7, "    ETA':"], ['27', 8, '   SESSO: M/F']]) {
      await typeSoftly(text);
      await drawn(browser);
      assert.equal(await cursorRowInSight(browser), 'in sight', `typing ${text}`);
      await browser.touch('#buttons button[data-key="Enter"]');
      await waitForScreen(browser, rowIs(row, next), {what: next.trim()});
    }

    step(`${hold}: the keyboard down, the rest by the buttons`);
    await browser.evaluate(() => document.getElementById('keys').blur());
    await browser.resize(width, height, PHONE);
    await drawn(browser);
    assert.ok(Math.abs((await fontSize(browser)) - before) < 0.05, 'the letters as before the keyboard');
    for (const [key, shown] of [[sex, ' In quale di queste categorie si riconosce?'], ['4', ' Di che genere di disturbi soffre?']]) {
      await browser.touch(`#buttons button[data-key="${key}"]`);
      await waitForScreen(browser, rowIs(11, shown), {what: shown.trim()});
    }
    await browser.touch('#buttons button[data-key="2"]');
    await answerQuestions(browser, (i) => browser.touch(`#buttons button[data-key="${i + 1}"]`));
    const report = await waitReport(browser);
    const text = report.slice(9).filter((r) => r !== '').join(' ').trim();
    const farewell = ` ${title} LIA NERI, si può accomodare dalla mia segretaria. Mi deve £ `;
    assert.match(text.slice(text.indexOf(farewell)), /^ Sig\.(ra)? LIA NERI, .* Mi deve £ \d+\.$/);
    assert.ok(text.includes(farewell), `the farewell to the ${title}: ${text}`);
    await browser.touch('#share');
    assert.deepEqual(await eventually(() => browser.evaluate(() => window.__shared.at(-1))), {text}, 'shared');

    step(`${hold}: back to the title, the ESC button, a new game`);
    for (let i = 0; i < 40 && (await screenRows(browser))[1] !== TITLE_PROMPT; i++) {
      await browser.touch('#buttons button[data-key="5"]');
      await sleep(250);
    }
    await waitForScreen(browser, rowIs(2, TITLE_PROMPT), {what: 'the title again'});
    await browser.touch('#buttons button[data-key="Escape"]');
    assert.equal(await eventually(() => browser.evaluate(() => !document.getElementById('again').hidden)), true);
    await browser.touch('#buttons button[data-key="3"]');
    await sleep(200);
    assert.equal((await screenRows(browser))[1], TITLE_PROMPT, 'a disabled button does nothing');
    await browser.touch('#again');
    await waitForScreen(browser, rowIs(2, TITLE_PROMPT), {what: 'a new title'});
    await browser.touch('#buttons button[data-key="3"]');
    await waitForScreen(browser, rowIs(5, '    NOME:'), {what: 'a new card'});
  }
});
