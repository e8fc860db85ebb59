// What the tests of zodraw view share: scratch folders, starting the server
// and reading its address, asking it over HTTP, and a headless chromium.
import { spawn, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';

export const SKIP = 77;  // CTest's SKIP_RETURN_CODE for these tests

export const config = {
  zodraw: process.env.ZODRAW,
  // For zodraw.exe: the script that runs a Windows program under wine, and its prefix.
  wineRun: process.env.ZODRAW_WINE_RUN,
  winePrefix: process.env.ZODRAW_WINE_PREFIX,
  modules: process.env.ZODRAW_NODE_MODULES,  // the folder npm installed into
  scratch: process.env.ZODRAW_SCRATCH,       // this test's own folder
  screenshots: process.env.ZODRAW_SCREENSHOTS,
};

export function scratchDir(name) {
  const dir = path.join(config.scratch, name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until check() returns something truthy; its last failure otherwise.
export async function waitFor(what, check, ms = config.wineRun ? 30000 : 5000) {
  const end = Date.now() + ms;
  let last;
  for (;;) {
    try {
      const value = await check();
      if (value) return value;
    } catch (e) {
      last = e;
    }
    if (Date.now() > end) throw new Error(`timed out after ${ms} ms waiting for ${what}${last ? `: ${last.message}` : ''}`);
    await sleep(50);
  }
}

// The command that runs zodraw with args: the program itself, or wine with it.
function command(args) {
  if (config.wineRun) return [config.wineRun, [config.winePrefix, config.zodraw, ...args]];
  return [config.zodraw, args];
}

// Runs zodraw to its end: { status, stdout, stderr }.
export function runZodraw(args) {
  const [program, all] = command(args);
  const r = spawnSync(program, all, { encoding: 'utf8', timeout: 60000 });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}

// Starts `zodraw view ARGS` and waits for the address it prints.
// cwd, when given, is where it runs (files named relative to it).
export async function startView(args, cwd) {
  const [program, all] = command(['view', ...args]);
  const child = spawn(program, all, { stdio: ['ignore', 'pipe', 'pipe'], cwd });
  const server = { child, stdout: '', stderr: '', exited: null, wine: !!config.wineRun };
  child.stdout.on('data', (d) => { server.stdout += d; });
  child.stderr.on('data', (d) => { server.stderr += d; });
  // Killed by a signal (as wine's programs are), the signal's name.
  child.on('exit', (code, signal) => { server.exited = code !== null ? code : signal; });
  server.url = await waitFor('the address zodraw view prints', () => {
    if (server.exited !== null) throw new Error(`zodraw view exited with ${server.exited}: ${server.stderr}`);
    const m = /zodraw view: (http:\/\/127\.0\.0\.1:(\d+)\/)/.exec(server.stdout);
    if (m) server.port = Number(m[2]);
    return m && m[1];
  });
  server.stop = async () => {
    if (server.exited !== null) return { code: server.exited };
    child.kill('SIGTERM');
    return waitFor('zodraw view to end', () => server.exited !== null && { code: server.exited });
  };
  return server;
}

// One raw GET, so that the path and the Host header go out exactly as given.
export function get(port, requestPath, headers = {}) {
  return new Promise((resolve, reject) => {
    const request = http.request({ host: '127.0.0.1', port, path: requestPath, method: 'GET',
      headers: { Host: `127.0.0.1:${port}`, ...headers } }, (response) => {
      let body = '';
      response.setEncoding('utf8');
      response.on('data', (d) => { body += d; });
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body }));
    });
    request.on('error', reject);
    request.end();
  });
}

export async function getJson(port, requestPath) {
  const r = await get(port, requestPath);
  if (r.status !== 200) throw new Error(`${requestPath}: ${r.status} ${r.body}`);
  return JSON.parse(r.body);
}

function chromiumPath() {
  for (const candidate of [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (candidate && fs.existsSync(candidate)) return candidate;
  }
  return null;
}

const CHROMIUM_ARGS = ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--hide-scrollbars'];

// A headless chromium; exits with SKIP, saying why, only where chromium
// cannot run at all on this machine (not installed, or cannot start even
// on its own).
export async function launchBrowser() {
  const executable = chromiumPath();
  if (!executable) {
    console.log('SKIPPED: chromium is not installed (make deps installs Debian\'s chromium)');
    process.exit(SKIP);
  }
  const require = createRequire(path.join(config.modules, 'node_modules', 'index.js'));
  const puppeteer = require('puppeteer-core');
  try {
    return await puppeteer.launch({ executablePath: executable, headless: true, args: CHROMIUM_ARGS });
  } catch (e) {
    const alone = spawnSync(executable, ['--headless', ...CHROMIUM_ARGS, '--dump-dom', 'about:blank'],
      { encoding: 'utf8', timeout: 30000 });
    if (alone.status !== 0) {
      console.log(`SKIPPED: chromium cannot run on this machine: ${(alone.stderr || '').trim().split('\n').pop()}`);
      process.exit(SKIP);
    }
    throw e;  // chromium runs, so the fault is ours
  }
}

export async function openPage(browser, url, width = 1280, height = 800) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.scriptErrors = errors;
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForSelector('#canvas svg', { timeout: 5000 }).catch(() => {});
  return page;
}

export async function screenshot(page, name) {
  if (!page || !config.screenshots) return null;
  fs.mkdirSync(config.screenshots, { recursive: true });
  const file = path.join(config.screenshots, `${name}.png`);
  await page.screenshot({ path: file });
  return file;
}

// A point of the screen, in whole CSS pixels as mouse events give them,
// that lies on image pixel (x, y) of the drawing (the drawing is shown at
// one CSS pixel per image pixel or larger, so there always is one).
export async function clientPointOf(page, x, y) {
  return page.evaluate((px, py) => {
    const svg = document.querySelector('#canvas svg');
    const r = svg.getBoundingClientRect();
    const kx = r.width / Number(svg.getAttribute('width')), ky = r.height / Number(svg.getAttribute('height'));
    const inside = (start, k, i) => {
      const low = start + i * k, high = start + (i + 1) * k;
      const whole = Math.ceil(low + 1e-6);
      if (whole >= high) throw new Error(`no whole CSS pixel on image pixel ${i} (scale ${k})`);
      return whole;
    };
    return { x: inside(r.left, kx, px), y: inside(r.top, ky, py) };
  }, x, y);
}

// A request written byte for byte (a missing Host header, say): the status.
export function rawStatus(port, text) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => socket.write(text));
    let answer = '';
    socket.setEncoding('utf8');
    socket.on('data', (d) => { answer += d; });
    socket.on('end', () => resolve({ status: Number((/^HTTP\/1\.[01] (\d+)/.exec(answer) || [])[1] || 0), answer }));
    socket.on('error', reject);
  });
}

export function assert(condition, message) {
  if (!condition) throw new Error(message);
}

export function assertEqual(actual, expected, what) {
  const a = JSON.stringify(actual), e = JSON.stringify(expected);
  if (a !== e) throw new Error(`${what}: expected ${e}, got ${a}`);
}
