// After the first visit the site's files stay in the browser, kept by the
// service worker, so that the game loads again without a network.
'use strict';

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  // Once the page has what it needs: the worker's own fetches come after.
  window.addEventListener('load', () => {
    // Without it the page plays as before, online only.
    navigator.serviceWorker.register('sw.js').catch(() => {});
  });
}
