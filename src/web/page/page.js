// The page of Il Dottor Giroscopio: the grid of cells the program draws
// into, the keys it reads, its bell, its waits and its end. The program
// itself runs in the WebAssembly module; this is its host's page side.
'use strict';

(() => {
  const ROWS = 25;
  const COLS = 80;
  // The modifier bits the module expects.
  const CTRL = 1, ALT = 2, META = 4;

  const screen = document.getElementById('screen');
  const keysInput = document.getElementById('keys');
  const muteButton = document.getElementById('mute');
  const againButton = document.getElementById('again');

  const cells = [];
  for (let r = 0; r < ROWS; r++) {
    const row = document.createElement('div');
    for (let c = 0; c < COLS; c++) {
      const cell = document.createElement('span');
      cell.textContent = ' ';
      row.append(cell);
      cells.push(cell);
    }
    screen.append(row);
  }

  let module = null;
  let host = 0;          // the module's host while a game runs, else 0
  let keyName = 0;       // where the host takes a key's name and code
  let keyCode = 0;
  let early = [];        // keys typed before the module was ready
  let wake = null;       // ends the current wait for a key
  const pending = new Map();  // cell index -> [glyph, fg, bg], shown at the next frame
  let cursor = -1;
  let shownCursor = -1;
  let frame = 0;

  const colour = (rgb) => '#' + rgb.toString(16).padStart(6, '0');

  function paint() {
    frame = 0;
    for (const [i, [glyph, fg, bg]] of pending) {
      const cell = cells[i];
      cell.textContent = String.fromCodePoint(glyph || 32);
      cell.style.color = colour(fg);
      cell.style.backgroundColor = colour(bg);
    }
    pending.clear();
    if (cursor !== shownCursor) {
      if (shownCursor >= 0) cells[shownCursor].classList.remove('cursor');
      if (cursor >= 0) cells[cursor].classList.add('cursor');
      shownCursor = cursor;
    }
  }

  // The bell: a short tone, or a flash of the screen when sound is off or
  // the browser gives none.
  let audio = null;
  let muted = false;

  function wakeAudio() {
    if (muted) return;
    if (!audio && window.AudioContext) audio = new AudioContext();
    if (audio && audio.state === 'suspended') audio.resume();
  }

  function flash() {
    screen.classList.remove('flash');
    void screen.offsetWidth;  // restarts the animation
    screen.classList.add('flash');
  }
  screen.addEventListener('animationend', () => screen.classList.remove('flash'));

  // A context that plays nothing is suspended: a running one costs time
  // while the page waits. A tone started on a suspended context plays as
  // soon as it runs again.
  let tones = 0;
  function bell() {
    if (muted || !audio) return flash();
    if (audio.state !== 'running') audio.resume();
    const tone = audio.createOscillator();
    const volume = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 880;
    volume.gain.value = 0.05;
    tone.connect(volume).connect(audio.destination);
    tones++;
    tone.onended = () => {
      if (--tones === 0) audio.suspend();
    };
    tone.start();
    tone.stop(audio.currentTime + 0.12);
  }

  muteButton.addEventListener('click', () => {
    muted = !muted;
    muteButton.setAttribute('aria-pressed', String(muted));
    muteButton.textContent = muted ? 'Suono: no' : 'Suono: s\u00ec';
    if (!muted) wakeAudio();
  });

  const page = {
    attach(h, name, code) {
      host = h;
      keyName = name;
      keyCode = code;
    },
    show(changes, cursorIndex) {
      for (let i = 0; i < changes.length; i += 4) {
        pending.set(changes[i], [changes[i + 1], changes[i + 2], changes[i + 3]]);
      }
      cursor = cursorIndex;
      if (!frame) frame = requestAnimationFrame(paint);
    },
    bell,
    // A wait: a single timeout for its end, when it has one; a key ends a
    // wait for keys at once. Resolves with the milliseconds that passed.
    sleep(milliseconds, untilKey) {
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
    // The program has ended from within (a break while typing): nothing of it
    // can run again, so a new game is a new page.
    end() {
      ended(() => location.reload());
    },
  };

  function ended(again) {
    host = 0;
    againButton.hidden = false;
    againButton.onclick = again;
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

  document.addEventListener('keydown', (e) => {
    if (e.isComposing || (module && !host)) return;
    const modifiers = (e.ctrlKey ? CTRL : 0) | (e.altKey ? ALT : 0) | (e.metaKey ? META : 0);
    // Ctrl+C on a selection copies it, as on any page.
    if (e.ctrlKey && e.code === 'KeyC' && !document.getSelection().isCollapsed) return;
    wakeAudio();
    if (send(e.key, e.code, modifiers)) e.preventDefault();
  });

  // A phone's keyboard types into the input, often without telling which key.
  keysInput.addEventListener('input', (e) => {
    if (e.inputType === 'deleteContentBackward') {
      send('Backspace', 'Backspace', 0);
    } else if (e.data) {
      for (const ch of e.data) send(ch, '', 0);
    }
    keysInput.value = '';
  });

  screen.addEventListener('click', () => {
    if (document.getSelection().isCollapsed) keysInput.focus({preventScroll: true});
  });

  // The buttons never take the focus, so the phone's keyboard stays up.
  for (const button of document.querySelectorAll('#controls button')) {
    button.addEventListener('pointerdown', (e) => e.preventDefault());
  }
  for (const button of document.querySelectorAll('#buttons button')) {
    button.addEventListener('click', () => {
      wakeAudio();
      send(button.dataset.key, button.dataset.code, 0);
    });
  }

  async function play() {
    againButton.hidden = true;
    await module.ccall('play', 'number', [], [], {async: true});
    // The last screen stays, in the standard colours; keys do nothing now.
    ended(play);
  }

  createGiroscopio({page}).then((m) => {
    module = m;
    const typed = early;
    early = [];
    play();
    for (const [key, code, modifiers] of typed) send(key, code, modifiers);
  });
})();
