// The page's scripts and stylesheet as the site serves them: without their
// comments, blank lines and indentation, which a visit would fetch for
// nothing; the sources keep them.
//   node strip.mjs INPUT OUTPUT   (.js or .css)
import {readFileSync, writeFileSync} from 'node:fs';
import {fileURLToPath} from 'node:url';

// A script: only whole lines of comment go, so that a "//" inside a string
// or a pattern is never taken for one. A template literal over several
// lines would lose its indentation: such a script is refused.
export function stripScript(code) {
  const lines = [];
  for (const line of code.split('\n')) {
    const kept = line.trim();
    if (kept === '' || kept.startsWith('//')) continue;
    if ((kept.match(/`/g) ?? []).length % 2 !== 0) throw new Error(`a template literal over several lines: ${kept}`);
    lines.push(kept);
  }
  return lines.join('\n') + '\n';
}

// A stylesheet: its comments, wherever they are, and its blank lines.
export function stripStyle(css) {
  return css.replace(/\/\*[\s\S]*?\*\//g, '').split('\n').map((line) => line.trim()).filter((line) => line !== '')
             .join('\n') + '\n';
}

export function strip(name, text) {
  if (name.endsWith('.js')) return stripScript(text);
  if (name.endsWith('.css')) return stripStyle(text);
  throw new Error(`neither a script nor a stylesheet: ${name}`);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [input, output] = process.argv.slice(2);
  writeFileSync(output, strip(input, readFileSync(input, 'utf8')));
}
