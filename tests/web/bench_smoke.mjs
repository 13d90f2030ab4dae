// The page's benchmark still measures: one navigation of each page, and a
// table with every figure for both browsers. What it measured is not judged
// here, but for the idle rows, where anything but nothing is a fault.
//   node bench_smoke.mjs SITE_DIR
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {fileURLToPath} from 'node:url';

const [siteDir] = process.argv.slice(2);
const bench = fileURLToPath(new URL('./bench.mjs', import.meta.url));
try {
  const out = execFileSync(process.execPath, [bench, siteDir, '1'], {encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit']});
  const row = (start) => {
    const line = out.split('\n').find((l) => l.startsWith(`| ${start}`));
    assert.ok(line, `a row for ${start}:\n${out}`);
    return line.split('|').slice(3, 5).map((cell) => cell.trim());
  };
  for (const cell of row('what a first visit fetches')) assert.match(cell, /^\d+\.\d KB in \d+ files; the floor \d+\.\d KB$/);
  for (const cell of row('navigation to the title')) assert.match(cell, /^\d+\.\d ms, \d+\.\d\dx the floor's \d+\.\d ms/);
  for (const cell of row('DOM elements')) assert.match(cell, /^\d+; the floor \d+$/);
  for (const cell of row('key to screen')) assert.match(cell, /^\d+\.\d ms \(slowest \d+\.\d ms\)$/);
  for (const cell of row('idle on the title')) {
    assert.equal(cell, '0 frames, 0 timers; the floor 0 frames, 0 timers');
  }
  for (const cell of row("idle in the report's last wait")) assert.equal(cell, '0 frames, 0 timers');
  assert.match(out, /\| giroscopio\.wasm \| \d+ \| \d+ \|/, 'the module among the files fetched');
  assert.match(out, /\| sw\.js \| \d+ \| \d+ \|/, 'the service worker among the files fetched');
  console.log('the benchmark measured every figure');
} catch (e) {
  console.error(`the benchmark: FAILED: ${e.message}`);
  process.exitCode = 1;
}
