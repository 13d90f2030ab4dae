// A phone keyboard that composes words: each word grows in the input,
// c, ci, cia, ciao, before the keyboard commits it; the page types the word
// once it is committed, a corrected word as the correction, a deletion as
// Backspace. A whole visit so. Chromium composes through its IME
// emulation; Firefox has none, so there the same events are sent to the
// input as a keyboard's would come.
//   node compose.mjs BROWSER SITE_DIR DATA_DIR
import assert from 'node:assert/strict';

import {answerQuestions, drawn, rowIs, runBrowserTest, sleep, TITLE_PROMPT, waitReport} from './lib/run.mjs';
import {screenRows, waitForScreen} from './lib/screen.mjs';

// The events of a keyboard, sent to the focused input by hand.
const byHand = {
  compose: (browser, text) => browser.evaluate((t) => {
    const input = document.activeElement;
    if (input.__base === undefined) {
      input.__base = input.value;
      input.dispatchEvent(new CompositionEvent('compositionstart', {data: ''}));
    }
    input.value = input.__base + t;
    input.dispatchEvent(new CompositionEvent('compositionupdate', {data: t}));
    input.dispatchEvent(new InputEvent('input', {inputType: 'insertCompositionText', data: t, isComposing: true, bubbles: true}));
  }, text),
  commit: (browser, text) => browser.evaluate((t) => {
    const input = document.activeElement;
    const base = input.__base ?? input.value;
    delete input.__base;
    input.value = base + t;
    input.dispatchEvent(new InputEvent('input', {inputType: 'insertCompositionText', data: t, isComposing: true, bubbles: true}));
    input.dispatchEvent(new CompositionEvent('compositionend', {data: t}));
  }, text),
};

// Chromium's own IME: the composition as a keyboard's, through the page's
// DevTools session.
async function imeOf(browser) {
  const session = await browser.page.createCDPSession();
  return {
    compose: (_, text) => session.send('Input.imeSetComposition', {text, selectionStart: text.length, selectionEnd: text.length}),
    commit: (_, text) => session.send('Input.insertText', {text}),
  };
}

// Autocorrection and deletion come as the input's new value and the kind
// of change, as a keyboard without keys sends them.
const edit = (browser, value, inputType, data = null) => browser.evaluate(([v, type, d]) => {
  const input = document.activeElement;
  input.value = v;
  input.dispatchEvent(new InputEvent('input', {inputType: type, data: d, bubbles: true}));
}, [value, inputType, data]);

const inputValue = (browser) => browser.evaluate(() => document.getElementById('keys').value);

await runBrowserTest('compose', async ({browser, site, step}) => {
  const ime = browser.name === 'chromium' ? await imeOf(browser) : byHand;
  // A word composed letter by letter, then committed; the screen is
  // checked while it grows.
  const word = async (text, row, before) => {
    for (let i = 1; i <= text.length; i++) {
      await ime.compose(browser, text.slice(0, i));
      await drawn(browser);
    }
    assert.equal((await screenRows(browser))[row - 1], before, `nothing typed while "${text}" is composed`);
    await ime.commit(browser, text);
  };

  await browser.goto(site.url);
  await waitForScreen(browser, rowIs(2, TITLE_PROMPT), {what: 'the title'});
  await browser.evaluate(() => document.getElementById('keys').focus());

  await browser.press('Space');
  await waitForScreen(browser, rowIs(5, '    NOME:'), {what: 'the card'});

  step('"ciao" composed shows as ciao, once');
  await word('ciao', 5, '    NOME:');
  await waitForScreen(browser, rowIs(5, '    NOME: ciao'), {what: 'ciao'});
  assert.equal(await inputValue(browser), 'ciao', 'the word stays in the input for the keyboard to correct');

  step('a correction replaces the word, a deletion is Backspace');
  await edit(browser, 'Ciao', 'insertReplacementText', 'Ciao');
  await waitForScreen(browser, rowIs(5, '    NOME: Ciao'), {what: 'the corrected word'});
  await edit(browser, 'Cia', 'deleteContentBackward');
  await waitForScreen(browser, rowIs(5, '    NOME: Cia'), {what: 'one letter deleted'});
  await edit(browser, 'Cia ', 'insertText', ' ');
  await word('bella', 5, '    NOME: Cia');
  await waitForScreen(browser, rowIs(5, '    NOME: Cia bella'), {what: 'a second word'});
  await browser.press('Enter');
  await waitForScreen(browser, rowIs(6, ' COGNOME:'), {what: 'COGNOME'});
  assert.equal(await inputValue(browser), '', 'Enter empties the input');

  step('the rest of the visit composed');
  await word('verdi', 6, ' COGNOME:');
  await browser.press('Enter');
  await waitForScreen(browser, rowIs(7, "    ETA':"), {what: 'ETA'});
  await word('33', 7, "    ETA':");
  await browser.press('Enter');
  await waitForScreen(browser, rowIs(8, '   SESSO: M/F'), {what: 'SESSO'});
  await word('f', 8, '   SESSO: M/F');
  await waitForScreen(browser, rowIs(11, ' In quale di queste categorie si riconosce?'), {what: 'the categories'});
  await word('1', 11, ' In quale di queste categorie si riconosce?');
  await waitForScreen(browser, rowIs(11, ' Di che genere di disturbi soffre?'), {what: 'the complaints'});
  await word('5', 11, ' Di che genere di disturbi soffre?');
  await answerQuestions(browser, (i) => ime.commit(browser, String(i + 1)));
  const report = await waitReport(browser);
  assert.match(report.slice(9).join(' '), /Sig\.ra CIA BELLA VERDI, si può accomodare dalla mia segretaria\./);
});
