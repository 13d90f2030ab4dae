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

// The computed colours of the cell at row, col (1-based): the run of text
// that holds it, a span or the row itself.
export function cellColours(browser, row, col) {
  return browser.evaluate(([r, c]) => {
    const rowElement = document.querySelectorAll('#screen > div')[r - 1];
    let before = 0;
    for (const node of rowElement.childNodes) {
      const length = node.textContent.length;
      if (c <= before + length) {
        const element = node.nodeType === Node.TEXT_NODE ? rowElement : node;
        const style = getComputedStyle(element);
        // A run on the row's own paper leaves it to the row.
        const bg = style.backgroundColor === 'rgba(0, 0, 0, 0)' ? getComputedStyle(rowElement).backgroundColor
                                                                : style.backgroundColor;
        return {fg: style.color, bg, cursor: element.classList.contains('cursor')};
      }
      before += length;
    }
    throw new Error(`no cell at row ${r}, column ${c}`);
  }, [row, col]);
}

// What the page has read out so far, one text per announcement.
export const saidTexts = (browser) =>
  browser.evaluate(() => [...document.querySelectorAll('#said > p')].map((p) => p.textContent));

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
