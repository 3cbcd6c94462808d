// Lays out each bash step of the workflows named on the command line as a
// script of its own in the folder given first, for shellcheck: named
// WORKFLOW-LINE.sh, its lines padded so that shellcheck's line numbers are
// the workflow's. A step runs in bash when it says shell: bash or sh, or
// says none in a job that runs on Linux; cmd and PowerShell steps are left
// out. ${{ }} expressions become a plain word.
'use strict';
const fs = require('fs');
const path = require('path');

const indentOf = (line) => line.length - line.trimStart().length;

function steps(text) {
  const lines = text.split('\n');
  const found = [];
  let jobIndent = -1;
  let jobOnWindows = false;
  let step = null;
  const finish = () => {
    if (step && step.run) {
      const bash = step.shell ? /^(bash|sh)\b/.test(step.shell) : !jobOnWindows;
      if (bash) found.push(step);
    }
    step = null;
  };
  for (let i = 0; i < lines.length; ++i) {
    const line = lines[i];
    if (line.trim() === '' || line.trimStart().startsWith('#')) continue;
    const indent = indentOf(line);
    if (/^jobs:\s*$/.test(line)) { jobIndent = 2; continue; }
    if (indent === jobIndent && /^\s*[\w-]+:\s*$/.test(line)) {
      finish();
      // The job's own lines, up to the next job, tell where it runs.
      let end = i + 1;
      while (end < lines.length &&
             (lines[end].trim() === '' || indentOf(lines[end]) > jobIndent))
        ++end;
      const job = lines.slice(i, end).join('\n');
      const runsOn = (/^\s*runs-on:(.*)$/m.exec(job) || ['', ''])[1];
      jobOnWindows = /windows/.test(runsOn) ||
          (/matrix/.test(runsOn) && /\bwindows-\d/.test(job));
      continue;
    }
    const dash = /^(\s*)- (.*)$/.exec(line);
    let keyLine = null;
    let keyIndent = 0;
    if (dash && (!step || dash[1].length <= step.dash)) {
      finish();
      step = {dash: dash[1].length, shell: '', run: null, line: 0};
      keyLine = dash[2];
      keyIndent = dash[1].length + 2;
    } else if (step && indent === step.dash + 2) {
      keyLine = line.trim();
      keyIndent = indent;
    } else if (step && indent <= step.dash) {
      finish();
    }
    if (keyLine === null) continue;
    const key = /^([\w-]+):\s*(.*)$/.exec(keyLine);
    if (!key) continue;
    if (key[1] === 'shell') step.shell = key[2].trim();
    if (key[1] !== 'run') continue;
    if (/^[|>][-+]?\s*$/.test(key[2])) {
      const body = [];
      let j = i + 1;
      while (j < lines.length &&
             (lines[j].trim() === '' || indentOf(lines[j]) > keyIndent))
        body.push(lines[j++]);
      while (body.length > 0 && body[body.length - 1].trim() === '') body.pop();
      const common = Math.min(
          ...body.filter((l) => l.trim() !== '').map(indentOf));
      step.run = body.map((l) => l.slice(common)).join('\n');
      step.line = i + 2;
      i = j - 1;
    } else {
      step.run = key[2];
      step.line = i + 1;
    }
  }
  finish();
  return found;
}

const [folder, ...files] = process.argv.slice(2);
for (const file of files) {
  for (const step of steps(fs.readFileSync(file, 'utf8'))) {
    const script = '#!/bin/bash\n' + '\n'.repeat(step.line - 2) +
        step.run.replace(/\$\{\{[^}]*\}\}/g, 'expression') + '\n';
    fs.writeFileSync(
        path.join(folder, `${path.basename(file)}-${step.line}.sh`), script);
  }
}
