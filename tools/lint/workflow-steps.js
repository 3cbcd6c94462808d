// Reads the workflows (with the yaml library), for the shell lint and for
// tools/run-ci-job:
//   node workflow-steps.js FOLDER WORKFLOW...
//     lays out each sh and bash step of each WORKFLOW as a script of its own
//     in FOLDER, for shellcheck: named WORKFLOW-LINE.sh, its first line
//     #!/bin/sh or #!/bin/bash as the runner would run it, its lines padded
//     so that shellcheck's line numbers are the workflow's. cmd and
//     PowerShell steps are left out. ${{ }} expressions become a plain word.
//   node workflow-steps.js --job WORKFLOW JOB FOLDER
//     lays out the job JOB for tools/run-ci-job: FOLDER/job (bash, sourced:
//     the container's image, the job's time limit (minutes as written, and
//     seconds), the number of steps, and
//     notes on the keys that have no effect here), and for step N (from 1)
//     FOLDER/N (sourced: its name, id, uses:, shell command, if:, env:,
//     working folder, time limit, continue-on-error and with:) and
//     FOLDER/N.run (its run: text). Settings come in as the runner applies
//     them: env: of the workflow, then the job, then the step; shell: and
//     working-directory: of the step, else defaults.run of the job, then of
//     the workflow. A key or a form the player cannot honour is refused
//     ("... is not played here"), so nothing is dropped unsaid.
'use strict';
const fs = require('fs');
const path = require('path');
const YAML = require('yaml');

function fail(message) {
  throw new Error(message);
}

function read(file) {
  const lineCounter = new YAML.LineCounter();
  const document = YAML.parseDocument(fs.readFileSync(file, 'utf8'),
                                      {lineCounter, uniqueKeys: true});
  if (document.errors.length > 0)
    fail(`${file}: ${document.errors[0].message}`);
  return {workflow: document.toJS() || {}, document, lineCounter};
}

function onWindows(job) {
  const runsOn = String(job['runs-on'] || '');
  return /windows/.test(runsOn) ||
      (/matrix/.test(runsOn) &&
       /\bwindows-/.test(JSON.stringify(job.strategy || {})));
}

// The runner's default shell: sh -e in a container job (its ScriptHandler
// runs a container step without shell: under sh), bash -e on a Linux host,
// PowerShell on Windows.
function defaultShell(job) {
  if (job.container) return 'sh';
  return onWindows(job) ? 'pwsh' : 'bash';
}

function shellOf(workflow, job, step) {
  const defaults = (owner) => ((owner.defaults || {}).run || {});
  return step.shell || defaults(job).shell || defaults(workflow).shell ||
      defaultShell(job);
}

// The line (from 1) where a step's run: text begins in the file.
function runLine(read, jobName, index) {
  const node = read.document.getIn(['jobs', jobName, 'steps', index, 'run'],
                                   true);
  const line = read.lineCounter.linePos(node.range[0]).line;
  return /^BLOCK_/.test(node.type) ? line + 1 : line;
}

function layOutScripts(folder, file) {
  const found = read(file);
  const {workflow} = found;
  for (const [jobName, job] of Object.entries(workflow.jobs || {})) {
    (job.steps || []).forEach((step, index) => {
      if (typeof step.run !== 'string') return;
      const shell = shellOf(workflow, job, step).split(/\s/)[0];
      if (shell !== 'bash' && shell !== 'sh') return;
      const line = runLine(found, jobName, index);
      const script = `#!/bin/${shell}\n` + '\n'.repeat(line - 2) +
          step.run.replace(/\n$/, '').replace(/\$\{\{[^}]*\}\}/g,
                                              'expression') + '\n';
      fs.writeFileSync(
          path.join(folder, `${path.basename(file)}-${line}.sh`), script);
    });
  }
}

// Bash's single quotes.
const quote = (text) => `'${String(text).replace(/'/g, `'\\''`)}'`;
const pairs = (...maps) => maps.flatMap((map) => Object.entries(map || {}))
                              .map(([k, v]) => quote(`${k}=${v}`)).join(' ');

function refuse(where, what) {
  fail(`${where}: ${what} is not played here`);
}

function only(where, map, keys) {
  for (const key of Object.keys(map || {}))
    if (!keys.includes(key)) refuse(where, `the key ${key}:`);
}

// A single-valued matrix, as the player can run it: its values, by name.
function matrixOf(where, job) {
  only(where, job.strategy, ['matrix', 'fail-fast']);
  const matrix = (job.strategy || {}).matrix || {};
  const values = {};
  for (const [name, list] of Object.entries(matrix)) {
    if (!Array.isArray(list) || list.length !== 1)
      refuse(where, `the matrix entry ${name} (not a single value)`);
    values[name] = list[0];
  }
  return values;
}

// ${{ matrix.NAME }} in TEXT, put in; other expressions stay for the player.
function withMatrix(text, matrix) {
  return String(text).replace(
      /\$\{\{\s*matrix\.([\w-]+)\s*\}\}/g,
      (whole, name) => name in matrix ? String(matrix[name]) : whole);
}

// The condition of if:, as the player knows them.
function conditionOf(where, condition) {
  if (condition === undefined) return 'success';
  const bare = String(condition).replace(/^\s*\$\{\{(.*)\}\}\s*$/, '$1').trim();
  const known = {'success()': 'success', 'always()': 'always',
                 'failure()': 'failure', '!cancelled()': 'not-cancelled',
                 'cancelled()': 'cancelled'};
  if (!(bare in known)) refuse(where, `if: ${condition}`);
  return known[bare];
}

// timeout-minutes in seconds, whole ones, at least 1.
function secondsOf(where, value) {
  if (value === undefined) return '';
  if (typeof value !== 'number' || !(value > 0))
    refuse(where, `timeout-minutes: ${value}`);
  return String(Math.max(1, Math.round(value * 60)));
}

// The command the runner runs a step's script with ({0} is the script).
function shellCommand(where, shell) {
  const known = {bash: 'bash --noprofile --norc -eo pipefail {0}',
                 sh: 'sh -e {0}'};
  if (known[shell]) return known[shell];
  if (/\{0\}/.test(shell) && /^(bash|sh)\s/.test(shell)) return shell;
  refuse(where, `shell: ${shell}`);
}

function layOutJob(file, name, folder) {
  const {workflow} = read(file);
  only(file, workflow, ['name', 'on', 'permissions', 'env', 'defaults',
                        'jobs', 'concurrency', 'run-name']);
  only(`${file}: defaults`, workflow.defaults, ['run']);
  only(`${file}: defaults.run`, (workflow.defaults || {}).run,
       ['shell', 'working-directory']);
  const job = (workflow.jobs || {})[name];
  if (!job) {
    fail(`${file}: no job "${name}"; its jobs: ` +
         Object.keys(workflow.jobs || {}).join(', '));
  }
  const where = `${file}: job ${name}`;
  // needs: the artifacts given stand in for the jobs it waits for; the
  // token's permissions and the host's label change nothing in a root here.
  only(where, job, ['name', 'runs-on', 'container', 'needs', 'permissions',
                    'timeout-minutes', 'env', 'defaults', 'steps',
                    'strategy']);
  only(`${where}: defaults`, job.defaults, ['run']);
  only(`${where}: defaults.run`, (job.defaults || {}).run,
       ['shell', 'working-directory']);
  const matrix = matrixOf(where, job);
  let container = job.container;
  if (typeof container === 'object' && container !== null) {
    only(`${where}: container`, container, ['image']);
    container = container.image;
  }
  const notes = [];
  if (job.needs) notes.push(`needs: ${[].concat(job.needs).join(', ')} ` +
                            '(played as the artifacts given)');
  if (job.permissions) notes.push('permissions: (no token here)');
  const steps = job.steps || [];
  fs.writeFileSync(path.join(folder, 'job'),
                   `job_container=${quote(withMatrix(container || '', matrix))}\n` +
                   `job_timeout=${quote(job['timeout-minutes'] || '')}\n` +
                   `job_seconds=${quote(secondsOf(where, job['timeout-minutes']))}\n` +
                   `job_steps=${steps.length}\n` +
                   `job_notes=(${notes.map(quote).join(' ')})\n`);
  const defaults = (owner) => ((owner.defaults || {}).run || {});
  steps.forEach((step, index) => {
    const at = `${where}: step ${index + 1}`;
    only(at, step, ['name', 'id', 'uses', 'with', 'run', 'shell', 'env',
                    'if', 'working-directory', 'timeout-minutes',
                    'continue-on-error']);
    const continues = step['continue-on-error'];
    if (continues !== undefined && typeof continues !== 'boolean')
      refuse(at, `continue-on-error: ${continues}`);
    const run = typeof step.run === 'string';
    if (run === Boolean(step.uses)) fail(`${at}: neither run: nor uses:, or both`);
    if (!run && (step.shell || step['working-directory']))
      refuse(at, 'shell: or working-directory: beside uses:');
    const directory = run ? step['working-directory'] ||
        defaults(job)['working-directory'] ||
        defaults(workflow)['working-directory'] || '' : '';
    const env = pairs(workflow.env, job.env, step.env);
    const with_ = Object.entries(step.with || {})
        .map(([k, v]) => `[${quote(k)}]=${quote(withMatrix(v, matrix))}`)
        .join(' ');
    fs.writeFileSync(
        path.join(folder, String(index + 1)),
        `step_name=${quote(withMatrix(step.name || '', matrix))}\n` +
        `step_id=${quote(step.id || '')}\n` +
        `step_uses=${quote(step.uses || '')}\n` +
        `step_shell=${quote(run ? shellCommand(at, shellOf(workflow, job, step)) : '')}\n` +
        `step_if=${quote(conditionOf(at, step.if))}\n` +
        `step_env=(${withMatrix(env, matrix)})\n` +
        `step_directory=${quote(withMatrix(directory, matrix))}\n` +
        `step_timeout=${quote(step['timeout-minutes'] || '')}\n` +
        `step_seconds=${quote(secondsOf(at, step['timeout-minutes']))}\n` +
        `step_continue=${quote(continues ? 'true' : '')}\n` +
        `step_with=(${with_})\n`);
    if (run)
      fs.writeFileSync(path.join(folder, `${index + 1}.run`),
                       withMatrix(step.run, matrix));
  });
}

function main(args) {
  if (args[0] === '--job') {
    if (args.length !== 4)
      fail('usage: workflow-steps.js --job WORKFLOW JOB FOLDER');
    layOutJob(args[1], args[2], args[3]);
    return;
  }
  const [folder, ...files] = args;
  for (const file of files) layOutScripts(folder, file);
}

try {
  main(process.argv.slice(2));
} catch (error) {
  console.error(`workflow-steps.js: ${error.message}`);
  process.exit(1);
}
