// The page of Il Dottor Giroscopio: the screen the program draws into, the
// keys it reads, its bell, its waits and its end, with what a page adds for
// its players: what the screen says read out, a paste, help, sharing the
// report. The program itself runs in the WebAssembly module.
'use strict';

(() => {
  const ROWS = 25;
  const COLS = 80;
  // The modifier bits the module expects.
  const CTRL = 1, ALT = 2, META = 4, SHIFT = 8;
  // The bell's flash at most this often (three flashes a second at most).
  const FLASH_GAP_MS = 340;
  const TONE_SECONDS = 0.12;
  // The cursor's blink, on and off, as the design's screen did.
  const BLINK_MS = 530;

  const $ = (id) => document.getElementById(id);
  const screen = $('screen');
  const keysInput = $('keys');
  const saidLog = $('said');
  const soundButton = $('sound');
  const againButton = $('again');
  const shareButton = $('share');
  const helpButton = $('help-open');
  const help = $('help');
  const fullButton = $('full');
  const statusLine = $('status');
  const gameButtons = [...document.querySelectorAll('#buttons button')];

  // What the module sent, cell by cell; the rows are drawn from it.
  const glyphs = new Array(ROWS * COLS).fill(' ');
  const inks = new Uint32Array(ROWS * COLS);
  const papers = new Uint32Array(ROWS * COLS);
  const rows = [];
  for (let r = 0; r < ROWS; r++) {
    const row = document.createElement('div');
    row.textContent = ' '.repeat(COLS);
    rows.push(row);
  }
  screen.append(...rows);
  const dirty = new Set();
  let cursor = 0;            // the cursor's cell, shown or not
  let cursorShown = false;
  let paintedCursorRow = -1;
  let paintedCursor = -1;
  let frame = 0;

  const colour = (rgb) => '#' + rgb.toString(16).padStart(6, '0');
  const rowText = (r) => glyphs.slice(r * COLS, (r + 1) * COLS).join('');

  // A row as runs of text: a span only where the ink or the paper changes,
  // blanks going with either neighbour, and one for the cursor's cell.
  function paintRow(r) {
    const base = r * COLS;
    const cursorCol = cursorShown && Math.floor(cursor / COLS) === r ? cursor % COLS : -1;
    const rowPaper = papers[base];
    const nodes = [];
    for (let i = 0; i < COLS;) {
      const isCursor = i === cursorCol;
      const paper = papers[base + i];
      let ink = isCursor || glyphs[base + i] !== ' ' ? inks[base + i] : -1;
      let j = i + 1;
      while (!isCursor && j < COLS && j !== cursorCol && papers[base + j] === paper) {
        if (glyphs[base + j] !== ' ') {
          if (ink === -1) ink = inks[base + j];
          else if (inks[base + j] !== ink) break;
        }
        j++;
      }
      const text = glyphs.slice(base + i, base + j).join('');
      if (ink === -1 && paper === rowPaper) {
        nodes.push(text);
      } else {
        const span = document.createElement('span');
        span.textContent = text;
        if (ink !== -1) span.style.color = colour(ink);
        if (paper !== rowPaper) span.style.backgroundColor = colour(paper);
        if (isCursor) span.className = 'cursor';
        nodes.push(span);
      }
      i = j;
    }
    rows[r].style.backgroundColor = colour(rowPaper);
    rows[r].replaceChildren(...nodes);
  }

  function paint() {
    frame = 0;
    const cursorRow = cursorShown ? Math.floor(cursor / COLS) : -1;
    if (cursorRow !== paintedCursorRow) {
      if (paintedCursorRow >= 0) dirty.add(paintedCursorRow);
      if (cursorRow >= 0) dirty.add(cursorRow);
      paintedCursorRow = cursorRow;
    }
    for (const r of dirty) paintRow(r);
    dirty.clear();
    restartBlink();
    if (cursor !== paintedCursor) {
      paintedCursor = cursor;
      keysInput.style.setProperty('--row', Math.floor(cursor / COLS));
      keysInput.style.setProperty('--col', cursor % COLS);
      if (keyboardUp) keepCursorInView();
    }
  }

  // The blink is a class that a timer turns, twice a second while a cursor
  // shows, never where the player asks for less motion: an animation of the
  // page's own would keep the browser drawing every frame, and each key
  // would wait for the next one. A cursor that was drawn afresh shows.
  const still = window.matchMedia('(prefers-reduced-motion: reduce)');
  let blinkTimer = 0;
  function restartBlink() {
    clearTimeout(blinkTimer);
    blinkTimer = 0;
    screen.classList.remove('cursor-off');
    if (cursorShown && !still.matches) blinkTimer = setTimeout(blink, BLINK_MS);
  }
  function blink() {
    screen.classList.toggle('cursor-off');
    blinkTimer = setTimeout(blink, BLINK_MS);
  }
  still.addEventListener('change', restartBlink);

  // What the program drew goes on the screen as soon as it waits, in the
  // same task as the key that woke it, not a frame later; the frame asked
  // for finds nothing left to draw.
  function paintNow() {
    if (frame) paint();
  }

  // What the screen says, read out through the log: at every wait for a
  // key, the screen from its first row that changed on, in reading order;
  // of a row that grew, only what was added; of the row a line is typed on,
  // its prompt alone, and nothing while it is typed. What is still on the
  // screen is never read again, also when the text area scrolls.
  const said = new Array(ROWS).fill('');
  let entryRow = -1;
  let entryCol = 0;

  // A frame's stars, standing alone or in a row, are no words ("*Break*"
  // keeps its own); a title spelt out letter by letter is read as words.
  function spokenForm(text) {
    let s = text.replace(/\*{2,}/g, ' ').replace(/(^|\s)\*(?=\s|$)/g, '$1').trim();
    if (/^\S( {1,3}\S)+$/.test(s)) s = s.split(/ {2,}/).map((w) => w.replace(/ /g, '')).join(' ');
    return s.replace(/\s+/g, ' ');
  }

  // The text area scrolled: what was said moves up with it. The rows it
  // moved, or 0.
  function followScroll(now) {
    for (let k = 1; k < ROWS - 1; k++) {
      let moved = true;
      let words = false;
      // Each row as it was k rows further down, or grown since (the row
      // that was typed on).
      for (let r = 0; r + k < ROWS - 1 && moved; r++) {
        const was = said[r + k];
        moved = was === '' ? now[r] === '' : now[r].startsWith(was);
        words ||= was !== '';
      }
      if (moved && words) {
        said.splice(0, k);
        said.splice(ROWS - 1 - k, 0, ...new Array(k).fill(''));
        return k;
      }
    }
    return 0;
  }

  function announce() {
    const now = rows.map((_, r) => rowText(r).trimEnd());
    const scrolled = now.some((text, r) => text !== said[r]) ? followScroll(now) : 0;
    const cursorRow = Math.floor(cursor / COLS);
    // A prompt written on the same row after a scroll starts a new line too.
    const startsEntry = cursorShown && (cursorRow !== entryRow || scrolled > 0);
    entryRow = cursorShown ? cursorRow : -1;
    if (startsEntry) entryCol = cursor % COLS;
    const lines = [];
    let reading = false;
    for (let r = 0; r < ROWS; r++) {
      const text = now[r];
      if (r === entryRow && !startsEntry) {
        said[r] = text;
        continue;
      }
      const changed = text !== said[r];
      reading ||= changed;
      if (!reading) continue;
      let fresh = r === entryRow ? text.slice(0, entryCol) : text;
      if (changed && said[r] !== '' && fresh.startsWith(said[r])) fresh = fresh.slice(said[r].length);
      said[r] = text;
      const spoken = spokenForm(fresh);
      if (spoken) lines.push(spoken);
    }
    const text = lines.join('\n');
    if (!text) return;
    const p = document.createElement('p');
    p.textContent = text;
    saidLog.append(p);
    while (saidLog.childElementCount > 8) saidLog.firstElementChild.remove();
  }

  // The report as the screen shows it: its last block of rows, one text.
  function reportText() {
    const texts = rows.map((_, r) => rowText(r).trim());
    let end = texts.length;
    while (end > 0 && texts[end - 1] === '') end--;
    let start = end;
    while (start > 0 && texts[start - 1] !== '') start--;
    return texts.slice(start, end).join(' ');
  }

  // The bell: one short tone at a time, or with the sound off a flash of
  // the screen, three a second at most (a mark of its frame instead where
  // the player asks for less motion, see style.css).
  let audio = null;
  let soundOn = true;
  let toneEnds = 0;
  let lastFlash = -Infinity;

  function wakeAudio() {
    if (!soundOn) return;
    if (!audio && window.AudioContext) audio = new AudioContext();
    if (audio && audio.state === 'suspended') audio.resume();
  }

  function flash() {
    const now = performance.now();
    if (now - lastFlash < FLASH_GAP_MS) return;
    lastFlash = now;
    screen.classList.remove('flash');
    void screen.offsetWidth;  // restarts the animation
    screen.classList.add('flash');
  }
  screen.addEventListener('animationend', () => screen.classList.remove('flash'));

  // A context that plays nothing is suspended: a running one costs time
  // while the page waits. A tone started on a suspended context plays as
  // soon as it runs again; its clock stands still meanwhile, so no second
  // tone joins it.
  function bell() {
    if (!soundOn || !audio) return flash();
    if (audio.currentTime < toneEnds) return;
    if (audio.state !== 'running') audio.resume();
    const tone = audio.createOscillator();
    const volume = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 880;
    volume.gain.value = 0.04;
    tone.connect(volume).connect(audio.destination);
    const start = audio.currentTime;
    toneEnds = start + TONE_SECONDS;
    tone.onended = () => {
      if (audio.currentTime >= toneEnds) audio.suspend();
    };
    tone.start(start);
    tone.stop(toneEnds);
  }

  soundButton.addEventListener('click', () => {
    soundOn = !soundOn;
    soundButton.setAttribute('aria-pressed', String(soundOn));
    if (soundOn) wakeAudio();
  });

  let module = null;
  let host = 0;          // the module's host while a game runs, else 0
  let keyName = 0;       // where the host takes a key's name and code
  let keyCode = 0;
  let early = [];        // keys typed before the module was ready
  let wake = null;       // ends the current wait for a key

  const page = {
    attach(h, name, code) {
      host = h;
      keyName = name;
      keyCode = code;
    },
    show(changes, cursorIndex, shown) {
      for (let i = 0; i < changes.length; i += 4) {
        const at = changes[i];
        glyphs[at] = String.fromCodePoint(changes[i + 1] || 32);
        inks[at] = changes[i + 2];
        papers[at] = changes[i + 3];
        dirty.add(Math.floor(at / COLS));
      }
      cursor = cursorIndex;
      cursorShown = shown;
      if (!frame) frame = requestAnimationFrame(paint);
    },
    bell,
    // A wait: a single timeout for its end, when it has one; a key ends a
    // wait for keys at once. Resolves with the milliseconds that passed.
    // A wait for keys is where the screen is read out; the one with an end
    // is the report's, which can be shared meanwhile.
    sleep(milliseconds, untilKey) {
      paintNow();
      if (untilKey) announce();
      shareButton.hidden = !(untilKey && milliseconds >= 0);
      const start = performance.now();
      return new Promise((resolve) => {
        let timer = 0;
        const done = () => {
          if (timer) clearTimeout(timer);
          wake = null;
          resolve(Math.round(performance.now() - start));
        };
        if (milliseconds >= 0) timer = setTimeout(done, milliseconds);
        if (untilKey) wake = done;
      });
    },
    // The program has ended from within (a break while typing): nothing of
    // it can run again, so a new game takes a new instance of the module.
    end() {
      paintNow();
      announce();
      ended(() => start(true));
    },
  };

  function ended(again) {
    host = 0;
    shareButton.hidden = true;
    tell('La visita è finita: «Gioca ancora» ne comincia una nuova.');
    for (const button of gameButtons) button.disabled = true;
    againButton.hidden = false;
    againButton.onclick = () => {
      againButton.onclick = null;
      again();
    };
  }

  function send(key, code, modifiers) {
    if (!module) {
      early.push([key, code, modifiers]);
      return true;
    }
    if (!host) return false;
    // A direct call, not ccall: ccall would take it for part of the
    // program's suspended call.
    module.stringToUTF8(key, keyName, 64);
    module.stringToUTF8(code, keyCode, 64);
    const taken = module._pageKey(host, modifiers) !== 0;
    if (taken && wake) wake();
    return taken;
  }

  // A character as a key: a line end is Enter, a tab Tab.
  function typeCharacter(ch) {
    if (ch === '\n') send('Enter', 'Enter', 0);
    else if (ch === '\t') send('Tab', 'Tab', 0);
    else if (ch !== '\r') send(ch, '', 0);
  }

  // The game's keys are those typed on its screen: with the focus on the
  // screen's input, or on nothing. A control with the focus keeps its own,
  // and Shift+Tab leaves the screen for the page's buttons (Tab is one of
  // the game's keys).
  const screenHasFocus = () =>
    !help.open && (document.activeElement === keysInput || document.activeElement === document.body ||
                   document.activeElement === null);

  document.addEventListener('keydown', (e) => {
    // Tab from the last of the page's buttons goes back to the screen.
    if (e.key === 'Tab' && !e.shiftKey && document.activeElement === helpButton) {
      e.preventDefault();
      keysInput.focus();
      return;
    }
    if (e.isComposing || e.keyCode === 229 || !screenHasFocus()) return;
    if (e.key === 'Tab' && e.shiftKey) {
      e.preventDefault();
      soundButton.focus();
      return;
    }
    if (module && !host) return;
    const modifiers = (e.ctrlKey ? CTRL : 0) | (e.altKey ? ALT : 0) | (e.metaKey ? META : 0) |
                      (e.shiftKey ? SHIFT : 0);
    // Ctrl+C on a selection copies it, as on any page.
    if (e.ctrlKey && e.code === 'KeyC' && !document.getSelection().isCollapsed) return;
    wakeAudio();
    if (send(e.key, e.code, modifiers)) {
      e.preventDefault();
      clearInput();
    }
  });

  // A paste is typed, a key at a time, as if by hand.
  document.addEventListener('paste', (e) => {
    if (!screenHasFocus() || (module && !host)) return;
    e.preventDefault();
    wakeAudio();
    const text = (e.clipboardData?.getData('text/plain') ?? '').replace(/\r\n?/g, '\n');
    for (const ch of text) typeCharacter(ch);
  });

  // A phone's keyboard types into the input, often without telling which
  // key, and one that suggests words composes each word in it, letter by
  // letter, before it commits the word. Only what the input holds once no
  // word is being composed is typed: what it holds more than was typed from
  // it, after as many Backspaces as letters went (a deletion, or a word the
  // keyboard corrected).
  let typed = '';
  function takeInput() {
    const value = keysInput.value;
    let same = 0;
    while (same < typed.length && same < value.length && typed[same] === value[same]) same++;
    for (let i = typed.length; i > same; i--) send('Backspace', 'Backspace', 0);
    for (const ch of value.slice(same)) typeCharacter(ch);
    typed = value;
    if (/\n/.test(value) || value.length > 64) clearInput();
  }
  let composing = false;
  function clearInput() {
    if (composing) return;
    keysInput.value = '';
    typed = '';
  }
  keysInput.addEventListener('compositionstart', () => (composing = true));
  keysInput.addEventListener('compositionend', () => {
    composing = false;
    takeInput();
  });
  keysInput.addEventListener('input', (e) => {
    if (composing || e.isComposing || e.inputType === 'insertCompositionText') return;
    wakeAudio();
    takeInput();
  });

  // The input sits over the cursor's cell, so that a browser that brings
  // the focused field into view brings the cursor's row.
  screen.addEventListener('click', () => {
    if (document.getSelection().isCollapsed) keysInput.focus({preventScroll: true});
  });
  keysInput.addEventListener('blur', fitKeyboard);

  // With a phone's keyboard up the letters keep the size the width gives
  // them and the cursor's row stays in sight.
  let keyboardUp = false;
  let tallest = {width: 0, height: 0};
  const coarse = window.matchMedia('(pointer: coarse)');
  function fitKeyboard() {
    const height = window.visualViewport ? window.visualViewport.height : innerHeight;
    if (innerWidth !== tallest.width) tallest = {width: innerWidth, height};
    tallest.height = Math.max(tallest.height, height);
    const up = coarse.matches && document.activeElement === keysInput && height < tallest.height * 0.8;
    if (up !== keyboardUp) {
      keyboardUp = up;
      document.documentElement.classList.toggle('keyboard', up);
    }
    if (up) keepCursorInView();
  }
  function keepCursorInView() {
    const view = window.visualViewport;
    const top = view ? view.offsetTop : 0;
    const height = view ? view.height : innerHeight;
    const box = rows[Math.floor(cursor / COLS)].getBoundingClientRect();
    if (box.bottom > top + height) window.scrollBy(0, box.bottom - top - height);
    else if (box.top < top) window.scrollBy(0, box.top - top);
  }
  window.addEventListener('resize', fitKeyboard);
  window.visualViewport?.addEventListener('resize', fitKeyboard);
  keysInput.addEventListener('focus', fitKeyboard);

  // The buttons never take the focus from the screen, so the phone's
  // keyboard stays up.
  for (const button of document.querySelectorAll('#controls button')) {
    button.addEventListener('pointerdown', (e) => {
      if (document.activeElement === keysInput) e.preventDefault();
    });
  }
  for (const button of gameButtons) {
    button.addEventListener('click', () => {
      wakeAudio();
      clearInput();
      send(button.dataset.key, button.dataset.code, 0);
    });
  }

  function tell(text) {
    statusLine.textContent = text;
  }

  shareButton.addEventListener('click', async () => {
    const text = reportText();
    if (navigator.share) {
      try {
        await navigator.share({text});
        return;
      } catch (e) {
        if (e.name === 'AbortError') return;
      }
    }
    try {
      await navigator.clipboard.writeText(text);
      tell('Referto copiato negli appunti.');
    } catch {
      tell('Non è stato possibile copiare il referto.');
    }
  });

  helpButton.addEventListener('click', () => help.showModal());
  $('help-close').addEventListener('click', () => help.close());
  // Out of the help, back to the game (a phone's keyboard waits for a tap).
  help.addEventListener('close', () => {
    if (!coarse.matches) keysInput.focus({preventScroll: true});
  });

  if (document.fullscreenEnabled) {
    fullButton.hidden = false;
    fullButton.addEventListener('click', () => {
      if (document.fullscreenElement) document.exitFullscreen();
      else document.documentElement.requestFullscreen().catch(() => tell('Lo schermo intero non è disponibile.'));
    });
    document.addEventListener('fullscreenchange', () =>
      fullButton.setAttribute('aria-pressed', String(document.fullscreenElement !== null)));
  }

  async function play() {
    againButton.hidden = true;
    tell('');
    for (const button of gameButtons) button.disabled = false;
    await module.ccall('play', 'number', [], [], {async: true});
    // The last screen stays, in the standard colours; keys do nothing now.
    announce();
    ended(play);
  }

  // A new instance of the module; again, for a new game after a break,
  // which can fail where the module can no longer be fetched.
  function start(again = false) {
    module = null;
    host = 0;
    const started = createGiroscopio({page}).then((m) => {
      module = m;
      const typedEarly = early;
      early = [];
      play();
      for (const [key, code, modifiers] of typedEarly) send(key, code, modifiers);
    });
    if (again) {
      started.catch(() => {
        early = [];
        ended(() => start(true));
        tell('Non è stato possibile ricominciare: riprovare con «Gioca ancora» quando la rete torna.');
      });
    }
  }

  // A desktop player types at once; a phone's keyboard waits for a tap.
  if (!coarse.matches) keysInput.focus({preventScroll: true});
  start();
})();
