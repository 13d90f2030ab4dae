// When the game cannot start (its module did not load: a page opened from
// the disk, a broken connection, a browser without WebAssembly), the page
// says so in words and what to do, and its buttons stop looking live.
'use strict';

(() => {
  const create = window.createGiroscopio;

  function cannotStart() {
    const fromDisk = location.protocol === 'file:';
    const notice = document.createElement('p');
    notice.id = 'fault';
    notice.setAttribute('role', 'alert');
    notice.textContent = fromDisk
      ? 'Il gioco non può partire: aperto dal disco, il browser non carica il suo programma. ' +
        'Apra invece giroscopio.html, il gioco in un solo file, oppure metta la cartella su un server web.'
      : 'Il gioco non può partire: il browser non ha caricato il suo programma. ' +
        'Controlli la connessione e ricarichi la pagina; se non basta, provi con un browser aggiornato.';
    document.querySelector('main').prepend(notice);
    for (const button of document.querySelectorAll('button')) button.disabled = true;
    document.getElementById('keys')?.setAttribute('disabled', '');
    // The game never starts: nothing waits on it.
    return new Promise(() => {});
  }

  // Only a game that never started is a page that cannot start: a later
  // instance that fails (a new game with the network gone) is the page's
  // to report, and its buttons stay live for another try.
  let startedOnce = false;
  window.createGiroscopio = (settings) => {
    if (typeof create !== 'function' || typeof WebAssembly !== 'object') return cannotStart();
    if (startedOnce) return create(settings);
    return create(settings).then((module) => {
      startedOnce = true;
      return module;
    }, cannotStart);
  };
})();
