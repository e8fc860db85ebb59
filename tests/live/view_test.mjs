// zodraw view, tested as an author uses it: the server started as a user
// starts it, the page in Debian's chromium (headless), and what the page
// shows compared with what render, pick and check say of the same file.
//
//   node view_test.mjs CASE     (ZODRAW, ZODRAW_NODE_MODULES, ZODRAW_SCRATCH
//                                and ZODRAW_SCREENSHOTS set by CTest)
// A failing case saves a screenshot of the page as SCREENSHOTS/CASE.png.
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import {
  assert, assertEqual, clientPointOf, get, getJson, launchBrowser, openPage, rawStatus, runZodraw, scratchDir,
  screenshot, sleep, startView, waitFor,
} from './harness.mjs';

// A plate with a hole, and one problem: a misspelt attribute on its line.
const PLATE = (holeColour = '#0060C0') => `<drawable cursor="select">
  <graphics id="plate:7" color="#C00000" lineweight="35">
    <polyline isClosed="true">
      <vertices>
        <vertex>0,0,0</vertex><vertex>60,0,0</vertex><vertex>60,40,0</vertex><vertex>0,40,0</vertex>
      </vertices>
    </polyline>
    <graphics id="plate:7/hole" color="${holeColour}" lineweight="50">
      <circle center="30,20,0" radius="8"/>
    </graphics>
    <line start="0,0,0" end="60,40,0" colour="#00FF00"/>
  </graphics>
  <graphics id="bolt" color="#008000" filled="true">
    <circle center="70,20,0" radius="3"/>
  </graphics>
</drawable>
`;

const WASHER = `<drawable>
  <graphics id="washer" color="#404040">
    <circle center="0,0,0" radius="5"/>
    <circle center="0,0,0" radius="2"/>
  </graphics>
</drawable>
`;

function write(dir, name, text) {
  const file = path.join(dir, name);
  fs.writeFileSync(file, text);
  return file;
}

// Saving again within the file system's time resolution could leave time
// and size alike; a moment's wait makes each save a change.
async function save(file, text) {
  await sleep(20);
  fs.writeFileSync(file, text);
}

// What the server prints arrives on its own pipes, after the answers that
// come from the same change, so it is waited for.
async function saysOnTerminal(server, pattern) {
  return waitFor(`zodraw view to say ${pattern}`, () => pattern.test(server.stdout + server.stderr));
}

async function versionOf(page) {
  return page.evaluate(() => Number(document.body.dataset.version || 0));
}

async function waitForVersion(page, beyond, ms) {
  return waitFor(`the page to show change ${beyond + 1}`, async () => (await versionOf(page)) > beyond, ms);
}

async function titles(page) {
  return page.$$eval('#canvas svg g > title', (ts) => [...new Set(ts.map((t) => t.textContent))]);
}

async function highlighted(page) {
  return page.$$eval('#canvas svg g.hl > title', (ts) => [...new Set(ts.map((t) => t.textContent))].sort());
}

const cases = {
  // The page shows render's SVG, byte for byte, with the document's ids in
  // the drawing and in the list, check's problem, and a count in the title.
  // Its screenshot is the one docs/zodraw.md shows.
  async page({ browser, dir, keep }) {
    const file = write(dir, 'plate.xml', PLATE());
    const server = keep(await startView(['plate.xml'], dir));
    const page = keep(await openPage(browser, server.url));
    assertEqual((await titles(page)).sort(), ['bolt', 'plate:7', 'plate:7/hole'], 'ids in the drawing');
    const listed = await page.$$eval('#ids li', (lis) => lis.map((li) => li.dataset.id));
    assertEqual(listed, ['plate:7', 'plate:7/hole', 'bolt'], 'ids in the list, in marker order');
    const nested = await page.$eval('#ids li[data-id="plate:7/hole"]', (li) => li.style.paddingLeft);
    const outer = await page.$eval('#ids li[data-id="plate:7"]', (li) => li.style.paddingLeft);
    assert(parseFloat(nested) > parseFloat(outer), `the hole is listed inside the plate (${nested} vs ${outer})`);
    const listedIds = (await getJson(server.port, '/api/state?file=0')).drawing.ids;
    assertEqual(listedIds.map((e) => e.parent), [0, 1, 0], 'the markers each id is inside');
    // The list is ids' list: the same markers, ids and pixel boxes.
    const ids = JSON.parse(runZodraw(['ids', '--format', 'json', file]).stdout).ids;
    assertEqual(listedIds.map((e) => [e.marker, e.id, e.pixels]),
      ids.map((e) => [e.marker, e.id, e.pixels && [e.pixels.left, e.pixels.top, e.pixels.right, e.pixels.bottom]]),
      'the page\'s ids against zodraw ids');
    const svg = await page.$eval('#canvas svg', (s) => s.outerHTML);
    const rendered = runZodraw(['render', '-f', 'svg', file]);
    assertEqual(rendered.status, 0, 'render exit status');
    const state = await getJson(server.port, '/api/state?file=0');
    assertEqual(state.drawing.svg, rendered.stdout, 'the page\'s SVG against render\'s');
    assert(svg.includes('stroke="#0060C0"'), 'the SVG is in the page');
    const check = runZodraw(['check', file]);
    const problem = await page.$eval('#problems li', (li) => li.textContent);
    const line = check.stdout.trim();
    assert(/:11:47: /.test(line), `check says line 11, column 47: ${line}`);
    assert(problem.includes('plate.xml:11:47'),
      `the problem is listed at file:line:column: ${problem}`);
    assert(problem.includes("unknown attribute 'colour'"), `the problem's message: ${problem}`);
    assert(problem.toLowerCase().includes('error'), `the problem's severity: ${problem}`);
    assert((await page.title()).includes('1 problem'), `the title counts the problems: ${await page.title()}`);
    assertEqual(page.scriptErrors, [], 'script errors');
    // Nesting through a graphics without an id, a sibling after it, and one
    // that draws nothing.
    const nest = write(dir, 'nest.xml', '<drawable><graphics id="a"><graphics><graphics id="b">' +
      '<line start="0,0,0" end="1,1,0"/></graphics></graphics><graphics id="c"/><line start="0,1,0" end="1,0,0"/>' +
      '</graphics><graphics id="d"><circle center="3,0,0" radius="1"/></graphics></drawable>');
    const nested2 = keep(await startView([nest]));
    const nestIds = (await getJson(nested2.port, '/api/state?file=0')).drawing.ids;
    assertEqual(nestIds.map((e) => [e.id, e.parent]), [['a', 0], ['b', 1], ['c', 1], ['d', 0]], 'nesting');
    assertEqual(nestIds[2].pixels, null, 'an id that paints nothing has no pixels');
    // Pin the hole for the picture in the manual.
    const at = await clientPointOf(page, 336, 157);
    await page.mouse.move(at.x, at.y);
    await waitFor('the hover box', () => page.$eval('#hover', (h) => h.dataset.id === 'plate:7/hole'));
    await page.mouse.down();
    await page.mouse.up();
    await screenshot(page, 'zodraw-view');
  },

  // The id shown under the mouse is pick's at that pixel, for pixels on each
  // element, on the crossing of two, and on none.
  async hover({ browser, dir, keep }) {
    const file = write(dir, 'plate.xml', PLATE());
    const server = keep(await startView([file]));
    const page = keep(await openPage(browser, server.url));
    // On the hole's top and bottom, the plate's edges, the bolt, the crossing
    // of the diagonal with nothing else, and empty paper.
    const pixels = [[336, 157], [336, 317], [40, 237], [632, 100], [730, 237], [336, 237], [10, 10], [500, 237]];
    let withId = 0, without = 0;
    for (const [x, y] of pixels) {
      const pick = runZodraw(['pick', file, String(x), String(y)]);
      assert(pick.status === 0 || pick.status === 1, `pick ${x} ${y}: ${pick.stderr}`);
      const expected = pick.status === 0 ? pick.stdout.trim() : null;
      expected ? ++withId : ++without;
      const at = await clientPointOf(page, x, y);
      await page.mouse.move(at.x, at.y);
      const shown = await waitFor(`the hover at (${x}, ${y})`, () => page.$eval('#hover', (h, want) => {
        const pixel = h.dataset.pixel;
        if (want === null) return h.hidden ? { id: null } : null;
        return !h.hidden && pixel ? { id: h.dataset.id, pixel, text: h.textContent } : null;
      }, expected));
      assertEqual(shown.id, expected, `the id at pixel (${x}, ${y})`);
      if (expected) assertEqual(shown.pixel, `${x},${y}`, 'the pixel the page asked about');
      if (expected === 'plate:7/hole') assertEqual(shown.text, 'plate:7 › plate:7/hole', 'the id path');
      // Away from the drawing between pixels, so that each hover is new.
      await page.mouse.move(1, 1);
      await waitFor('the hover box to go', () => page.$eval('#hover', (h) => h.hidden));
    }
    assert(withId >= 3 && without >= 1, `pixels with ids (${withId}) and without (${without})`);
  },

  // A save shows within 2 s without a reload: the zoom and pan stay.
  async live({ browser, dir, keep }) {
    const file = write(dir, 'plate.xml', PLATE());
    const server = keep(await startView([file]));
    const page = keep(await openPage(browser, server.url));
    await page.evaluate(() => { window.notReloaded = true; });
    const centre = await clientPointOf(page, 336, 237);
    await page.mouse.move(centre.x, centre.y);
    await page.mouse.wheel({ deltaY: -400 });
    const zoomed = await waitFor('the zoom', async () => {
      const z = await page.$eval('#stage', (s) => Number(s.dataset.zoom));
      return z > 1.5 && z;
    });
    const transform = await page.$eval('#canvas', (c) => c.style.transform);
    const version = await versionOf(page);
    const saved = Date.now();
    await save(file, PLATE('#FF00FF'));
    await waitForVersion(page, version, 2000);
    const took = Date.now() - saved;
    await waitFor('the new colour', () => page.$eval('#canvas svg', (s) => s.outerHTML.includes('stroke="#FF00FF"')), 500);
    assert(took <= 2000, `the change showed after ${took} ms`);
    assertEqual(await page.$eval('#canvas', (c) => c.style.transform), transform, 'the view after the save');
    assertEqual(await page.$eval('#stage', (s) => Number(s.dataset.zoom)), zoomed, 'the zoom after the save');
    assert(await page.evaluate(() => window.notReloaded === true), 'the page was not reloaded');
    // A save that moves the drawing's extent keeps the world's scale on screen.
    const before = await page.$eval('#canvas svg', (s) => s.getBoundingClientRect().width / Number(s.getAttribute('width')));
    const scaleBefore = (await getJson(server.port, '/api/state?file=0')).drawing.scale;
    const v2 = await versionOf(page);
    await save(file, PLATE('#FF00FF').replace('<circle center="70,20,0" radius="3"/>', '<circle center="100,20,0" radius="3"/>'));
    await waitForVersion(page, v2);
    const scaleAfter = (await getJson(server.port, '/api/state?file=0')).drawing.scale;
    const after = await page.$eval('#canvas svg', (s) => s.getBoundingClientRect().width / Number(s.getAttribute('width')));
    assert(scaleAfter !== scaleBefore, 'the wider drawing is fitted at another scale');
    const worldBefore = before * scaleBefore, worldAfter = after * scaleAfter;
    assert(Math.abs(worldAfter / worldBefore - 1) < 1e-6, `screen pixels per world unit: ${worldBefore} then ${worldAfter}`);
  },

  // A broken save keeps the last drawing, greyed, and says why; the next
  // good save shows again.
  async broken({ browser, dir, keep }) {
    const file = write(dir, 'plate.xml', PLATE());
    const server = keep(await startView([file]));
    const page = keep(await openPage(browser, server.url));
    const svg = await page.$eval('#canvas svg', (s) => s.outerHTML);
    let version = await versionOf(page);
    await save(file, PLATE().replace('</graphics>\n  <graphics id="bolt"', '</grafics>\n  <graphics id="bolt"'));
    await waitForVersion(page, version);
    const banner = await page.$eval('#banner', (b) => (b.hidden ? '' : b.textContent));
    assert(banner.includes('not well-formed'), `the banner says why: ${banner}`);
    assert(banner.includes('last good drawing'), `the banner says what is shown: ${banner}`);
    assert(await page.$eval('#stage', (s) => s.classList.contains('stale')), 'the drawing is greyed');
    assertEqual(await page.$eval('#canvas svg', (s) => s.outerHTML), svg, 'the last good drawing');
    const problems = await page.$$eval('#problems li', (lis) => lis.map((li) => li.textContent).join('\n'));
    assert(/grafics|mismatch|end tag/i.test(problems), `the problem is listed: ${problems}`);
    assert((await page.title()).includes('not shown'), `the title: ${await page.title()}`);
    await saysOnTerminal(server, /not well-formed/);
    version = await versionOf(page);
    await save(file, PLATE('#00A0A0'));
    await waitForVersion(page, version);
    assert(await page.$eval('#banner', (b) => b.hidden), 'the banner goes');
    assert(!(await page.$eval('#stage', (s) => s.classList.contains('stale'))), 'the drawing is no longer greyed');
    assert(await page.$eval('#canvas svg', (s) => s.outerHTML.includes('#00A0A0')), 'the new drawing');
  },

  // Clicking a problem highlights the element it is about; clicking the
  // drawing pins the id there with its subtree; a listed id highlights on
  // hover and zooms on click.
  async highlight({ browser, dir, keep }) {
    const file = write(dir, 'plate.xml', PLATE());
    const server = keep(await startView([file]));
    const page = keep(await openPage(browser, server.url));
    assertEqual(await highlighted(page), [], 'nothing highlighted at first');
    await page.click('#problems li');
    assertEqual(await highlighted(page), ['plate:7', 'plate:7/hole'], 'the problem\'s element (the line in plate:7) and its subtree');
    assert(await page.$eval('#canvas svg', (s) => s.classList.contains('focus')), 'the rest is faded');
    // Pin the hole by clicking on it: only it.
    const hole = await clientPointOf(page, 336, 157);
    await page.mouse.move(hole.x, hole.y);
    await waitFor('the hover on the hole', () => page.$eval('#hover', (h) => h.dataset.id === 'plate:7/hole'));
    await page.mouse.down();
    await page.mouse.up();
    assertEqual(await highlighted(page), ['plate:7/hole'], 'the pinned hole');
    assertEqual(await page.$eval('#pinned', (p) => p.textContent), 'plate:7 › plate:7/hole', 'the pinned id path');
    // Hovering a listed id highlights it for as long as the mouse stays.
    await page.hover('#ids li[data-id="bolt"]');
    assertEqual(await highlighted(page), ['bolt'], 'the hovered list entry');
    const zoom = await page.$eval('#stage', (s) => Number(s.dataset.zoom));
    await page.click('#ids li[data-id="bolt"]');
    const zoomed = await page.$eval('#stage', (s) => Number(s.dataset.zoom));
    assert(zoomed > zoom * 3, `a click zooms to the id (${zoom} -> ${zoomed})`);
    const box = await page.$eval('#canvas svg g.hl', (g) => g.getBoundingClientRect().toJSON());
    const stage = await page.$eval('#stage', (s) => s.getBoundingClientRect().toJSON());
    const cx = box.x + box.width / 2 - stage.x, cy = box.y + box.height / 2 - stage.y;
    assert(Math.abs(cx - stage.width / 2) < 20 && Math.abs(cy - stage.height / 2) < 20,
      `the bolt is in the middle of the stage (${cx}, ${cy} in ${stage.width} x ${stage.height})`);
  },

  // Two files make two tabs, each with its own drawing, problems and title.
  async tabs({ browser, dir, keep }) {
    const plate = write(dir, 'plate.xml', PLATE());
    const washer = write(dir, 'washer.xml', WASHER);
    const server = keep(await startView([plate, washer]));
    const page = keep(await openPage(browser, server.url));
    const tabs = await page.$$eval('#tabs button.tab', (bs) => bs.map((b) => b.firstChild.textContent));
    assertEqual(tabs, [plate, washer], 'one tab per file');
    // Each tab keeps its own zoom.
    const centre = await clientPointOf(page, 336, 237);
    await page.mouse.move(centre.x, centre.y);
    await page.mouse.wheel({ deltaY: -300 });
    await waitFor('the zoom', async () => (await page.$eval('#stage', (s) => Number(s.dataset.zoom))) > 1.3);
    const plateView = await page.$eval('#canvas', (c) => c.style.transform);
    await page.click('#tabs button.tab:nth-child(2)');
    await waitFor('the washer', async () => JSON.stringify(await titles(page)) === '["washer"]');
    assert((await page.title()).startsWith(`${washer}: no problems`), `the title: ${await page.title()}`);
    // The first file's changes show in its tab's badge meanwhile.
    const changed = PLATE().replace('<line start="0,0,0"', '<line strt="0,0,0"');
    await save(plate, changed);
    const count = String(runZodraw(['check', plate]).stdout.trim().split('\n').length);
    assert(count > 1, `check finds more problems now: ${count}`);
    await waitFor(`the first tab's count to become ${count}`,
      () => page.$eval('#tabs button.tab:nth-child(1) .badge', (b, want) => b.textContent === want, count));
    assertEqual(await page.$eval('#stage', (s) => Number(s.dataset.zoom)), 1, 'the washer, fitted');
    await page.click('#tabs button.tab:nth-child(1)');
    await waitFor('the plate', async () => (await titles(page)).includes('plate:7'));
    assertEqual(await page.$eval('#canvas', (c) => c.style.transform), plateView, 'the plate\'s view, kept');
  },

  // The world/viewport and 3D buttons draw what render draws with --viewport and --3d.
  async switches({ browser, dir, keep }) {
    const file = write(dir, 'plate.xml', PLATE());
    const server = keep(await startView([file]));
    const page = keep(await openPage(browser, server.url));
    const svgNow = () => page.$eval('#canvas svg', (s) => s.outerHTML);
    const plan = await svgNow();
    await page.click('#threeD');
    await waitFor('the 3D drawing', async () => (await svgNow()) !== plan);
    assertEqual(await page.$eval('#threeD', (b) => b.getAttribute('aria-pressed')), 'true', 'the 3D button');
    const state = await getJson(server.port, '/api/state?file=0&3d=1');
    assertEqual(state.drawing.svg, runZodraw(['render', '-f', 'svg', '--3d', file]).stdout, '3D against render --3d');
    await page.click('#viewport');
    await waitFor('the mode', () => page.evaluate(() => document.body.dataset.mode === 'viewport,3d'));
    const both = await getJson(server.port, '/api/state?file=0&3d=1&viewport=1');
    assertEqual(both.drawing.svg, runZodraw(['render', '-f', 'svg', '--3d', '--viewport', file]).stdout,
      'viewport and 3D against render');
    // The command line's switches choose the page's first mode.
    const second = keep(await startView(['--3d', file]));
    const page2 = keep(await openPage(browser, second.url));
    assertEqual(await page2.$eval('#threeD', (b) => b.getAttribute('aria-pressed')), 'true', '--3d starts in 3D');
  },

  // Bad input: each case says so in the page and on the terminal, and the
  // server goes on answering.
  async badInput({ browser, dir, keep }) {
    const good = write(dir, 'good.xml', WASHER);
    const empty = write(dir, 'empty.xml', '');
    const vanishing = write(dir, 'vanishing.xml', WASHER);
    const notDocument = write(dir, 'notes.txt', 'These are not the drawings you are looking for.\n');
    const directory = path.join(dir, 'folder.xml');
    fs.mkdirSync(directory);
    const big = path.join(dir, 'big.xml');
    fs.writeFileSync(big, '<drawable>' + ' '.repeat(50 * 1000 * 1000) + '</drawable>');
    const otherRoot = write(dir, 'svg.xml', '<svg xmlns="http://www.w3.org/2000/svg"><circle r="3"/></svg>');
    const server = keep(await startView([good, vanishing, notDocument, directory, big, otherRoot, empty]));
    const page = keep(await openPage(browser, server.url));
    const stateOf = (i) => getJson(server.port, `/api/state?file=${i}`);
    assertEqual((await stateOf(0)).broken, false, 'the good file');
    const expected = [[2, /not well-formed XML/], [3, /is a directory/], [4, /is 47\.7 MiB; view shows files of up to 16\.0 MiB/]];
    for (const [i, reason] of expected) {
      const state = await stateOf(i);
      assert(state.broken && reason.test(state.reason), `file ${i}: ${state.reason}`);
      await saysOnTerminal(server, reason);
    }
    const emptyState = await stateOf(6);
    assert(emptyState.broken && /cannot be shown: the document is empty/.test(emptyState.reason), `the empty file: ${emptyState.reason}`);
    const svgRoot = await stateOf(5);
    assert(svgRoot.problems.some((p) => /svg/.test(p.message)), `the other root is a problem: ${JSON.stringify(svgRoot.problems)}`);
    await saysOnTerminal(server, /svg\.xml': 1 problem, at line 1: the document element is 'svg', not 'drawable'/);
    // The file that vanishes keeps its last drawing, and says it is gone.
    fs.rmSync(vanishing);
    await waitFor('the vanished file', async () => {
      const s = await stateOf(1);
      return s.broken && /No such file/.test(s.reason) && s.drawing && s.drawing.ids[0].id === 'washer';
    });
    await saysOnTerminal(server, /vanishing\.xml.*No such file/);
    // In the page: the directory's tab says why.
    await page.click('#tabs button.tab:nth-child(4)');
    await waitFor('the directory\'s banner', () => page.$eval('#banner', (b) => !b.hidden && /is a directory/.test(b.textContent)));
    await page.click('#tabs button.tab:nth-child(5)');
    await waitFor('the large file\'s banner', () => page.$eval('#banner', (b) => !b.hidden && /47\.7 MiB/.test(b.textContent)));
    // And the server still answers.
    assertEqual((await stateOf(0)).drawing.ids[0].id, 'washer', 'the server answers after all that');
    fs.writeFileSync(vanishing, WASHER.replace('washer', 'back'));
    await waitFor('the file that came back', async () => !(await stateOf(1)).broken && (await stateOf(1)).drawing.ids[0].id === 'back');
    assertEqual(server.exited, null, 'the server runs');
  },

  // Only the page, its assets and the named files, only for a loopback Host.
  async security({ dir, keep }) {
    const file = write(dir, 'plate.xml', PLATE());
    const secret = write(dir, 'secret.xml', '<drawable><graphics id="secret-id"/></drawable>');
    const listing = () => fs.readdirSync(dir).map((name) => {
      const st = fs.statSync(path.join(dir, name));
      return `${name} ${st.size} ${st.mtimeMs}`;
    }).sort();
    const before = listing();
    const server = keep(await startView([file], dir));
    const port = server.port;
    assertEqual((await get(port, '/')).status, 200, 'the page');
    for (const asset of ['/live.js', '/live.css']) assertEqual((await get(port, asset)).status, 200, asset);
    const attempts = [
      '/../../../../etc/passwd', '/%2e%2e/%2e%2e/%2e%2e/etc/passwd', '/..%2f..%2f..%2fetc%2fpasswd',
      `/${file}`, `/${path.basename(file)}`, '/secret.xml', `/api/state?file=${encodeURIComponent(secret)}`,
      '/api/state?file=../secret.xml', '/api/state?file=1', '/api/state?file=-1', '/api/state?file=0x0',
      '/api/pick?file=1&x=1&y=1', '/api/state', '/live.js/../../etc/passwd', '//etc/passwd', '/api/files/../../etc/passwd',
    ];
    for (const attempt of attempts) {
      const r = await get(port, attempt);
      assert(r.status === 404 || r.status === 400, `${attempt}: status ${r.status}`);
      assert(!/root:|secret-id|drawable/.test(r.body), `${attempt}: leaked ${r.body.slice(0, 80)}`);
    }
    for (const host of ['evil.example', `evil.example:${port}`, `127.0.0.1:${port + 1}`, `127.0.0.2:${port}`, '127.0.0.1',
      `[::1]:${port}`, `127.0.0.1:${port}.evil.example`]) {
      for (const where of ['/', '/api/state?file=0', '/api/files']) {
        const r = await get(port, where, { Host: host });
        assertEqual(r.status, 403, `Host '${host}' for ${where}`);
        assert(!/plate|drawable/.test(r.body), `Host '${host}': leaked ${r.body.slice(0, 80)}`);
      }
    }
    assertEqual((await get(port, '/', { Host: `localhost:${port}` })).status, 200, 'Host localhost');
    for (const request of ['GET / HTTP/1.0\r\n\r\n', 'GET / HTTP/1.1\r\nHost:\r\nConnection: close\r\n\r\n']) {
      const r = await rawStatus(port, request);
      assertEqual(r.status, 403, `no Host: ${JSON.stringify(request)}`);
    }
    const page = await get(port, '/');
    assert(/default-src 'none'/.test(page.headers['content-security-policy'] || ''), 'the page\'s content policy');
    await getJson(port, '/api/state?file=0&3d=1&viewport=1');
    await getJson(port, '/api/pick?file=0&x=336&y=157');
    assertEqual(listing(), before, 'the files in the folder it runs in, after all that');
    // A busy port is a clear error, with exit status 2.
    const blocker = net.createServer();
    await new Promise((resolve) => blocker.listen(0, '127.0.0.1', resolve));
    const busy = blocker.address().port;
    const r = runZodraw(['view', '--port', String(busy), file]);
    blocker.close();
    assertEqual(r.status, 2, `exit status for the busy port ${busy} (${r.stderr})`);
    assert(new RegExp(`cannot listen on 127\\.0\\.0\\.1:${busy}: the port is in use`).test(r.stderr), `the message: ${r.stderr}`);
    // It listens on the loopback address alone.
    const listening = fs.readFileSync('/proc/net/tcp', 'utf8').split('\n')
      .filter((l) => l.includes(`:${port.toString(16).toUpperCase().padStart(4, '0')} `) && / 0A /.test(l));
    assert(listening.length === 1 && listening[0].includes('0100007F:'), `listening: ${listening}`);
  },

  // Usage errors: exit status 2 before anything listens.
  async usage({ dir }) {
    const file = write(dir, 'plate.xml', PLATE());
    const table = [
      [['view'], /no FILE to show/],
      [['view', '-'], /standard input/],
      [['view', '--port', '0', file], /--port takes a port number from 1 to 65535/],
      [['view', '--port', '65536', file], /--port takes/],
      [['view', '--port', 'http', file], /--port takes/],
      [['view', '-b', 'mauve', file], /cannot read the background colour 'mauve'/],
      [['view', file, file], /named twice/],
      [['view', '--host', '0.0.0.0', file], /host/],
    ];
    for (const [args, message] of table) {
      const r = runZodraw(args);
      assertEqual(r.status, 2, `${args.join(' ')}: exit status`);
      assert(message.test(r.stderr), `${args.join(' ')}: ${r.stderr}`);
    }
  },

  // zodraw.exe under wine: the page, and a drawing as render.exe draws it.
  async windowsPage({ dir, keep }) {
    const file = write(dir, 'plate.xml', PLATE());
    const server = keep(await startView([file]));
    const page = await get(server.port, '/');
    assertEqual(page.status, 200, 'the page');
    assert(page.body.includes('<script src="/live.js"></script>'), 'the page\'s text');
    const script = await get(server.port, '/live.js');
    assert(script.status === 200 && script.body.includes('/api/state'), 'the script');
    assertEqual((await get(server.port, '/', { Host: 'evil.example' })).status, 403, 'a foreign Host');
  },

  async windowsDrawing({ dir, keep }) {
    const file = write(dir, 'plate.xml', PLATE());
    const server = keep(await startView([file]));
    const state = await getJson(server.port, '/api/state?file=0');
    assertEqual(state.drawing.ids.map((e) => e.id), ['plate:7', 'plate:7/hole', 'bolt'], 'the ids');
    assertEqual(state.drawing.svg, runZodraw(['render', '-f', 'svg', file]).stdout, 'the SVG against render\'s');
    assertEqual(state.problems.length, 1, 'check\'s problem');
    const pick = await getJson(server.port, '/api/pick?file=0&x=336&y=157');
    assertEqual(pick.ids, [runZodraw(['pick', file, '336', '157']).stdout.trim()], 'pick at (336, 157)');
  },
};

async function main() {
  const name = process.argv[2];
  const run = cases[name];
  if (!run) {
    console.error(`no case '${name}'; the cases: ${Object.keys(cases).join(', ')}`);
    process.exit(2);
  }
  const needsBrowser = !['security', 'usage', 'windowsPage', 'windowsDrawing'].includes(name);
  const browser = needsBrowser ? await launchBrowser() : null;
  const kept = [];
  const keep = (thing) => { kept.push(thing); return thing; };
  const dir = scratchDir(name);
  let failed = null;
  try {
    await run({ browser, dir, keep });
  } catch (e) {
    failed = e;
  }
  if (failed) {
    for (const thing of kept) {
      if (thing && typeof thing.screenshot === 'function') {
        const shot = await screenshot(thing, name).catch(() => null);
        if (shot) console.error(`screenshot: ${shot}`);
        break;
      }
    }
    for (const thing of kept) if (thing && thing.stdout !== undefined) console.error(`zodraw view said:\n${thing.stdout}${thing.stderr}`);
  }
  if (browser) await browser.close();
  for (const thing of kept) {
    if (!thing || typeof thing.stop !== 'function') continue;
    const ended = Date.now();
    const { code } = await thing.stop();
    // A polite end: Ctrl-C's exit status, soon (wine's programs die of the signal).
    if (!failed && !thing.wine && (code !== 0 || Date.now() - ended > 3000))
      failed = new Error(`zodraw view ended with ${code} after ${Date.now() - ended} ms`);
  }
  if (failed) {
    console.error(`FAILED: ${name}: ${failed.stack || failed.message}`);
    process.exit(1);
  }
  console.log(`passed: ${name}`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});

