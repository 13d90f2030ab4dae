// The page's scripts and stylesheet as the site serves them: comments,
// blank lines and indentation go, and nothing else.
//   node strip_test.mjs STRIP_MJS
import assert from 'node:assert/strict';
import {pathToFileURL} from 'node:url';

const {strip} = await import(pathToFileURL(process.argv[2]).href);

const CASES = [
  ['page.js', "'use strict';\n\n// the page\n(() => {\n  // the grid\n  const rows = [];\n\n    rows.push(1);\n})();\n",
   "'use strict';\n(() => {\nconst rows = [];\nrows.push(1);\n})();\n"],
  // A "//" inside a line is code: a string, a pattern, or a comment kept
  // with the code it follows.
  ['start.js', "  const url = 'https://example.org/';\n  const re = /\\/\\/x/;\n  let n = 0;  // a count\n",
   "const url = 'https://example.org/';\nconst re = /\\/\\/x/;\nlet n = 0;  // a count\n"],
  ['sw.js', "  const PREFIX = `giroscopio ${scope} `;\n", 'const PREFIX = `giroscopio ${scope} `;\n'],
  ['style.css', '/* The grid\n   and its keys. */\nhtml {\n  margin: 0; /* none */\n\n  color: #aaa;\n}\n',
   'html {\nmargin: 0;\ncolor: #aaa;\n}\n'],
  ['style.css', '#a { color: #fff; } /* one */ #b { color: #000; }\n', '#a { color: #fff; }  #b { color: #000; }\n'],
  ['page.js', "const a = 1;\r\n// the end\r\n", 'const a = 1;\n'],
];

for (const [name, source, served] of CASES) assert.equal(strip(name, source), served, `${name}: ${JSON.stringify(source)}`);

// What cannot be stripped line by line is refused, not served broken.
for (const [name, source] of [['page.js', 'const text = `one\n  two`;\n'], ['index.html', '<p>\n']]) {
  assert.throws(() => strip(name, source), Error, `${name}: ${JSON.stringify(source)}`);
}
console.log(`strip: ${CASES.length + 2} cases passed`);
