// What the tests read of the page: #screen's rows as text, its cells'
// colours, and waiting for the screen to come to a state.
import {readFile} from 'node:fs/promises';

// The rows of #screen, each as its text with trailing blanks removed.
export function screenRows(browser) {
  return browser.evaluate(() =>
    [...document.querySelectorAll('#screen > div')].map((row) => row.textContent.replace(/ +$/, '')));
}

export const screenText = async (browser) => (await screenRows(browser)).join('\n') + '\n';

// A screen as the terminal tests expect it: one line per row, 25 rows.
export async function expectedScreen(dataDir, name) {
  return readFile(`${dataDir}/screens/${name}.txt`, 'utf8');
}

// The computed colours of the cell at row, col (1-based).
export function cellColours(browser, row, col) {
  return browser.evaluate(([r, c]) => {
    const cell = document.querySelectorAll('#screen > div')[r - 1].children[c - 1];
    const style = getComputedStyle(cell);
    return {fg: style.color, bg: style.backgroundColor, cursor: cell.classList.contains('cursor')};
  }, [row, col]);
}

// Polls the screen until `seen(rows)` holds; the last rows otherwise.
export async function waitForScreen(browser, seen, {timeout = 10000, what = 'the screen'} = {}) {
  const end = Date.now() + timeout;
  let rows = [];
  for (;;) {
    rows = await screenRows(browser);
    if (seen(rows)) return rows;
    if (Date.now() > end) {
      throw new Error(`${what} did not come within ${timeout} ms; the screen:\n${rows.join('\n')}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}
