// Reads the workflows, for the shell lint and for tools/run-ci-job:
//   node workflow-steps.js FOLDER WORKFLOW...
//     lays out each bash step of each WORKFLOW as a script of its own in
//     FOLDER, for shellcheck: named WORKFLOW-LINE.sh, its lines padded so
//     that shellcheck's line numbers are the workflow's. A step runs in
//     bash when it says shell: bash or sh, or says none in a job that runs
//     on Linux; cmd and PowerShell steps are left out. ${{ }} expressions
//     become a plain word.
//   node workflow-steps.js --job WORKFLOW JOB FOLDER
//     lays out the job JOB for tools/run-ci-job: FOLDER/job (bash, sourced:
//     the container's image, the job's env: and the number of steps), and
//     for step N (from 1) FOLDER/N (sourced: its name, uses:, shell:, if:,
//     env: and with:) and FOLDER/N.run (its run: text).
// Both read the workflow with parse(), which takes the part of YAML that
// workflows use: block mappings and sequences, plain, quoted and block
// (| and >) scalars, flow sequences of scalars, and comments.
'use strict';
const fs = require('fs');
const path = require('path');

const Lines = Symbol('lines');  // each key's line, in each mapping
// A "key:" that starts a mapping on a sequence item's line.
const MappingStart = /^\s*("[^"]*"|'[^']*'|[^\s:#"'][^:#]*?)\s*:(\s|$)/;
const indentOf = (line) => line.length - line.trimStart().length;

function parse(text, file) {
  const lines = text.split('\n');
  let at = 0;
  const fail = (message) => {
    throw new Error(`${file}:${at + 1}: ${message}`);
  };
  const significant = () => {
    while (at < lines.length &&
           (lines[at].trim() === '' || lines[at].trimStart().startsWith('#')))
      ++at;
    return at < lines.length;
  };
  const uncomment = (value) => value.replace(/(^|\s)#.*$/, '').trim();
  const scalar = (raw) => {
    const value = raw.trim();
    if (value.startsWith('"')) {
      const end = /^"((?:[^"\\]|\\.)*)"/.exec(value);
      if (!end) fail(`unclosed quote: ${value}`);
      return JSON.parse(`"${end[1]}"`);
    }
    if (value.startsWith("'")) {
      const end = /^'((?:[^']|'')*)'/.exec(value);
      if (!end) fail(`unclosed quote: ${value}`);
      return end[1].replace(/''/g, "'");
    }
    const plain = uncomment(value);
    if (plain.startsWith('[')) {
      if (!plain.endsWith(']')) fail(`a flow sequence on more lines: ${plain}`);
      const inner = plain.slice(1, -1).trim();
      return inner === '' ? [] : inner.split(',').map((item) => scalar(item));
    }
    if (plain.startsWith('{')) fail(`a flow mapping: ${plain}`);
    return plain;
  };
  // A block scalar after the key line at index at - 1, whose key is at
  // keyIndent: its text and the line (from 1) where it starts.
  const blockScalar = (header, keyIndent) => {
    const start = at;
    const body = [];
    while (at < lines.length &&
           (lines[at].trim() === '' || indentOf(lines[at]) > keyIndent))
      body.push(lines[at++]);
    const filled = body.filter((line) => line.trim() !== '');
    const common = filled.length ? Math.min(...filled.map(indentOf)) : 0;
    const kept = body.map((line) => line.slice(common));
    let trailing = 0;
    while (kept.length && kept[kept.length - 1].trim() === '') {
      kept.pop();
      ++trailing;
    }
    at = start + kept.length;
    let value = header.startsWith('>') ?
        kept.join('\n').replace(/([^\n])\n(?=[^\n ])/g, '$1 ') :
        kept.join('\n');
    if (header.includes('+')) value += '\n'.repeat(trailing + 1);
    else if (!header.includes('-') && kept.length) value += '\n';
    return {value, line: start + 1};
  };
  // The value after "key:" (rest is what follows the colon).
  const value = (rest, keyIndent) => {
    const header = uncomment(rest);
    if (/^[|>][-+]?$/.test(header)) return blockScalar(header, keyIndent);
    if (header !== '') return {value: scalar(rest), line: at};
    if (!significant()) return {value: null, line: at};
    const indent = indentOf(lines[at]);
    if (indent > keyIndent ||
        (indent === keyIndent && /^\s*-( |$)/.test(lines[at])))
      return {value: block(indent), line: at + 1};
    return {value: null, line: at};
  };
  const mapping = (indent) => {
    const result = {};
    result[Lines] = {};
    while (significant() && indentOf(lines[at]) === indent &&
           !/^\s*-( |$)/.test(lines[at])) {
      const key = /^\s*("[^"]*"|'[^']*'|[^\s:#][^:#]*?)\s*:(\s+(.*))?$/.exec(
          lines[at]);
      if (!key) fail(`not a key: ${lines[at].trim()}`);
      const name = scalar(key[1]);
      ++at;
      const found = value(key[3] || '', indent);
      result[name] = found.value;
      result[Lines][name] = found.line;
    }
    return result;
  };
  const sequence = (indent) => {
    const result = [];
    while (significant() && indentOf(lines[at]) === indent &&
           /^\s*-( |$)/.test(lines[at])) {
      const rest = lines[at].slice(indent + 1);
      if (rest.trim() === '' || rest.trimStart().startsWith('#')) {
        ++at;
        result.push(significant() && indentOf(lines[at]) > indent ?
                        block(indentOf(lines[at])) : null);
      } else if (MappingStart.test(rest)) {
        // A mapping that starts on the dash's line: read as if the dash
        // were a space.
        const inner = indent + 1 + indentOf(rest);
        lines[at] = ' '.repeat(inner) + rest.trimStart();
        result.push(mapping(inner));
      } else {
        result.push(scalar(rest));
        ++at;
      }
    }
    return result;
  };
  const block = (indent) =>
    /^\s*-( |$)/.test(lines[at]) ? sequence(indent) : mapping(indent);
  if (!significant()) return {};
  const top = block(indentOf(lines[at]));
  if (significant()) fail(`not read: ${lines[at].trim()}`);
  return top;
}

function read(file) {
  return parse(fs.readFileSync(file, 'utf8'), file);
}

function onWindows(job) {
  const runsOn = String(job['runs-on'] || '');
  return /windows/.test(runsOn) ||
      (/matrix/.test(runsOn) &&
       /\bwindows-\d/.test(JSON.stringify(job.strategy || {})));
}

function bashSteps(workflow) {
  const found = [];
  for (const job of Object.values(workflow.jobs || {})) {
    for (const step of job.steps || []) {
      if (typeof step.run !== 'string') continue;
      const bash =
          step.shell ? /^(bash|sh)\b/.test(step.shell) : !onWindows(job);
      if (bash)
        found.push({run: step.run.replace(/\n$/, ''), line: step[Lines].run});
    }
  }
  return found;
}

// Bash's single quotes.
const quote = (text) => `'${String(text).replace(/'/g, `'\\''`)}'`;
const pairs = (map) =>
  Object.entries(map || {}).map(([k, v]) => quote(`${k}=${v}`)).join(' ');

function layOutJob(file, name, folder) {
  const workflow = read(file);
  const job = (workflow.jobs || {})[name];
  if (!job) {
    throw new Error(`${file}: no job "${name}"; its jobs: ` +
                    Object.keys(workflow.jobs || {}).join(', '));
  }
  const image = typeof job.container === 'object' && job.container !== null ?
      job.container.image : job.container;
  const steps = job.steps || [];
  fs.writeFileSync(path.join(folder, 'job'),
                   `job_container=${quote(image || '')}\n` +
                   `job_env=(${pairs(job.env)})\n` +
                   `job_steps=${steps.length}\n`);
  steps.forEach((step, index) => {
    const with_ = Object.entries(step.with || {})
        .map(([k, v]) => `[${quote(k)}]=${quote(v)}`).join(' ');
    fs.writeFileSync(path.join(folder, String(index + 1)),
                     `step_name=${quote(step.name || '')}\n` +
                     `step_uses=${quote(step.uses || '')}\n` +
                     `step_shell=${quote(step.shell || '')}\n` +
                     `step_if=${quote(step.if || '')}\n` +
                     `step_env=(${pairs(step.env)})\n` +
                     `step_with=(${with_})\n`);
    if (typeof step.run === 'string')
      fs.writeFileSync(path.join(folder, `${index + 1}.run`), step.run);
  });
}

function main(args) {
  if (args[0] === '--job') {
    if (args.length !== 4)
      throw new Error('usage: workflow-steps.js --job WORKFLOW JOB FOLDER');
    layOutJob(args[1], args[2], args[3]);
    return;
  }
  const [folder, ...files] = args;
  for (const file of files) {
    for (const step of bashSteps(read(file))) {
      const script = '#!/bin/bash\n' + '\n'.repeat(step.line - 2) +
          step.run.replace(/\$\{\{[^}]*\}\}/g, 'expression') + '\n';
      fs.writeFileSync(
          path.join(folder, `${path.basename(file)}-${step.line}.sh`), script);
    }
  }
}

try {
  main(process.argv.slice(2));
} catch (error) {
  console.error(`workflow-steps.js: ${error.message}`);
  process.exit(1);
}
