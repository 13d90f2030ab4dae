// The consultation's texts as tests/data/texts.txt writes them down, the
// file the text table tests read too.
import {readFile} from 'node:fs/promises';

// {leadIns: [[diagnosis, advice, prohibition] by variant], groups: [[[question, disease, advice,
// prohibition] by number] by group]}
export async function writtenTexts(dataDir) {
  const texts = {leadIns: [], groups: []};
  let table = null;
  for (const line of (await readFile(`${dataDir}/texts.txt`, 'utf8')).split('\n')) {
    if (line === '' || line.startsWith('#')) continue;
    if (line === 'lead-ins') {
      table = texts.leadIns;
    } else if (line.startsWith('group ')) {
      table = [];
      texts.groups.push(table);
    } else {
      table.push(line.split('|').slice(1).map((field) => field.trim()));
    }
  }
  return texts;
}

// A question as the patient sees it: capitalised and asked.
export const askedForm = (stored) => stored[0].toUpperCase() + stored.slice(1) + '?';
