// zodraw view's page: the drawing of the file in the current tab, as render
// draws it, with the ids that pick and ids report and check's problems.
// Everything is asked of the server that serves this page; nothing else is
// loaded.
'use strict';

const POLL_MS = 250;          // how often the page asks whether a file changed
const ZOOM_STEP = 1.0015;     // zoom factor per pixel of wheel travel
const MAX_ZOOM = 64;          // times the fitted size
const MIN_ZOOM = 1 / 16;
const DRAG_PIXELS = 3;        // a press that moves less is a click

const el = (id) => document.getElementById(id);
const stage = el('stage'), canvas = el('canvas'), banner = el('banner');
const hoverBox = el('hover'), pinnedBox = el('pinned');

const page = {
  files: [],
  current: 0,
  mode: { viewport: false, threeD: false },
  state: null,       // the last /api/state answer shown
  drawing: null,     // its drawing, or the last one shown while the file is broken
  view: null,        // { k, tx, ty }: stage px = k * image px + t
  fitK: 1,
  pinned: null,      // { ids: Set, label }
  selectedProblem: -1,
  loading: false,
};

function query(params) {
  return Object.entries(params).map(([k, v]) => `${k}=${encodeURIComponent(v)}`).join('&');
}

function modeParams() {
  return { file: page.current, viewport: page.mode.viewport ? 1 : 0, '3d': page.mode.threeD ? 1 : 0 };
}

async function getJson(path) {
  const response = await fetch(path, { cache: 'no-store' });
  if (!response.ok) throw new Error(`${path}: ${response.status}`);
  return response.json();
}

// ---- the view: fitting, panning and zooming -------------------------------

function applyView() {
  const v = page.view;
  if (!v) return;
  canvas.style.transform = `translate(${v.tx}px, ${v.ty}px) scale(${v.k})`;
  stage.dataset.zoom = (v.k / page.fitK).toFixed(4);
}

function fitBox(left, top, right, bottom, margin) {
  const w = stage.clientWidth, h = stage.clientHeight;
  const bw = Math.max(right - left, 1), bh = Math.max(bottom - top, 1);
  const k = Math.min(w / bw, h / bh) * margin;
  return { k, tx: (w - k * (left + right)) / 2, ty: (h - k * (top + bottom)) / 2 };
}

function fitWhole() {
  const d = page.drawing;
  if (!d) return;
  page.view = fitBox(0, 0, d.width, d.height, 1);
  page.fitK = page.view.k;
  applyView();
}

// A new drawing of the same file and mode: the world stays where it was on
// the screen, at the same size, though the drawing's extent (and so the
// image's fit) may have changed.
function keepView(before, after) {
  const v = page.view;
  if (!v) return fitWhole();
  const ratio = before.scale / after.scale;
  // The stage's origin in the old image's pixels, then in world units.
  const px = -v.tx / v.k, py = -v.ty / v.k;
  const wx = (px - before.offsetX) / before.scale, wy = (before.offsetY - py) / before.scale;
  const nx = after.offsetX + wx * after.scale, ny = after.offsetY - wy * after.scale;
  const k = v.k * ratio;
  page.fitK = fitBox(0, 0, after.width, after.height, 1).k;
  page.view = { k, tx: -k * nx, ty: -k * ny };
  applyView();
}

// Each file and mode keeps its own view while another is shown.
const savedViews = new Map();
const viewKey = () => `${page.current} ${page.mode.viewport} ${page.mode.threeD}`;
function saveView() {
  if (page.view && page.drawing) savedViews.set(viewKey(), { view: { ...page.view }, fitK: page.fitK, drawing: page.drawing });
}

function zoomAt(sx, sy, factor) {
  const v = page.view;
  if (!v) return;
  const k = Math.min(Math.max(v.k * factor, page.fitK * MIN_ZOOM), page.fitK * MAX_ZOOM);
  const f = k / v.k;
  page.view = { k, tx: sx - (sx - v.tx) * f, ty: sy - (sy - v.ty) * f };
  applyView();
}

function imagePixelAt(clientX, clientY) {
  const v = page.view, d = page.drawing;
  if (!v || !d) return null;
  const r = stage.getBoundingClientRect();
  const x = Math.floor((clientX - r.left - v.tx) / v.k), y = Math.floor((clientY - r.top - v.ty) / v.k);
  if (x < 0 || y < 0 || x >= d.width || y >= d.height) return null;
  return { x, y };
}

// ---- ids: nesting, highlighting -------------------------------------------

// The ids of every marker written with this id and of all inside them.
function subtreeIds(id) {
  const d = page.drawing;
  const out = new Set([id]);
  if (!d) return out;
  const markers = new Set(d.ids.filter((e) => e.id === id).map((e) => e.marker));
  // Markers come in document order, so a child always follows its parent.
  for (const e of d.ids) {
    if (markers.has(e.parent)) {
      markers.add(e.marker);
      out.add(e.id);
    }
  }
  return out;
}

// "outer › inner": the ids around the first element written with this id.
function idPath(id) {
  const d = page.drawing;
  if (!d) return [id];
  const byMarker = new Map(d.ids.map((e) => [e.marker, e]));
  let entry = d.ids.find((e) => e.id === id);
  const path = [];
  while (entry) {
    path.unshift(entry.id);
    entry = byMarker.get(entry.parent);
  }
  return path.length ? path : [id];
}

function highlight(ids) {
  const svg = canvas.querySelector('svg');
  if (!svg) return;
  svg.classList.toggle('focus', ids.size > 0);
  for (const g of svg.querySelectorAll('g')) {
    const title = g.querySelector(':scope > title');
    g.classList.toggle('hl', !!title && ids.has(title.textContent));
  }
}

function showPinned() {
  highlight(page.pinned ? page.pinned.ids : new Set());
  pinnedBox.hidden = !page.pinned;
  pinnedBox.textContent = page.pinned ? page.pinned.label : '';
  for (const li of el('ids').children) li.classList.toggle('selected', !!page.pinned && li.dataset.id === page.pinned.id);
}

function pin(id, label) {
  page.pinned = id === null ? null : { id, ids: subtreeIds(id), label: label || idPath(id).join(' › ') };
  showPinned();
}

function zoomToId(id) {
  const d = page.drawing;
  if (!d) return;
  const ids = subtreeIds(id);
  let box = null;
  for (const e of d.ids) {
    if (!ids.has(e.id) || !e.pixels) continue;
    const [l, t, r, b] = e.pixels;
    box = box ? [Math.min(box[0], l), Math.min(box[1], t), Math.max(box[2], r + 1), Math.max(box[3], b + 1)] : [l, t, r + 1, b + 1];
  }
  if (!box) return;
  const v = fitBox(box[0], box[1], box[2], box[3], 0.6);
  v.k = Math.min(v.k, page.fitK * MAX_ZOOM);
  const cx = (box[0] + box[2]) / 2, cy = (box[1] + box[3]) / 2;
  page.view = { k: v.k, tx: stage.clientWidth / 2 - v.k * cx, ty: stage.clientHeight / 2 - v.k * cy };
  applyView();
}

// ---- pick under the mouse ---------------------------------------------------

const picking = { busy: false, next: null, shown: null };

async function pickAt(pixel, clientX, clientY) {
  picking.next = { pixel, clientX, clientY };
  if (picking.busy) return;
  picking.busy = true;
  try {
    while (picking.next) {
      const { pixel: p, clientX: cx, clientY: cy } = picking.next;
      picking.next = null;
      const answer = await getJson(`/api/pick?${query({ ...modeParams(), x: p.x, y: p.y })}`);
      showHover(answer.ids.length ? answer.ids[0] : null, p, cx, cy);
    }
  } catch (e) {
    showHover(null);
  } finally {
    picking.busy = false;
  }
}

function showHover(id, pixel, clientX, clientY) {
  picking.shown = id;
  if (id === null || id === undefined) {
    hoverBox.hidden = true;
    hoverBox.textContent = '';
    delete hoverBox.dataset.id;
    return;
  }
  const r = stage.getBoundingClientRect();
  hoverBox.textContent = idPath(id).join(' › ');
  hoverBox.dataset.id = id;
  hoverBox.dataset.pixel = `${pixel.x},${pixel.y}`;
  hoverBox.style.left = `${clientX - r.left + 14}px`;
  hoverBox.style.top = `${clientY - r.top + 14}px`;
  hoverBox.hidden = false;
}

// ---- the side lists --------------------------------------------------------

function renderProblems(state) {
  const list = el('problems');
  list.textContent = '';
  const n = state.problems.length;
  el('problemCount').textContent = n ? `(${n}${state.problemsCut ? '+' : ''})` : '';
  if (!n) {
    const li = document.createElement('li');
    li.className = 'empty';
    li.textContent = 'none: check finds nothing to say';
    list.appendChild(li);
  }
  state.problems.forEach((p, i) => {
    const li = document.createElement('li');
    li.className = `problem ${p.severity}`;
    li.dataset.index = i;
    if (p.id) li.dataset.id = p.id;
    const where = document.createElement('span');
    where.className = 'where';
    where.textContent = `${state.name}:${p.line}${p.column ? ':' + p.column : ''}`;
    const severity = document.createElement('span');
    severity.className = 'severity';
    severity.textContent = p.severity;
    const message = document.createElement('div');
    message.className = 'message';
    message.textContent = p.message;
    const path = document.createElement('div');
    path.className = 'where';
    path.textContent = p.path + (p.id ? ` (id '${p.id}')` : '');
    li.append(severity, where, message, path);
    li.addEventListener('click', () => selectProblem(i));
    list.appendChild(li);
  });
}

function selectProblem(i) {
  const p = page.state && page.state.problems[i];
  if (!p) return;
  page.selectedProblem = i;
  for (const li of el('problems').children) {
    li.classList.toggle('selected', Number(li.dataset.index) === i);
    const note = li.querySelector('.note');
    if (note) note.remove();
  }
  const li = el('problems').children[i];
  if (p.id) {
    pin(p.id, `${p.path} (in '${p.id}')`);
  } else {
    pin(null);
    const note = document.createElement('span');
    note.className = 'note';
    note.textContent = 'no element with an id holds it, so nothing is highlighted';
    li.appendChild(note);
  }
}

function renderIds(drawing) {
  const list = el('ids');
  list.textContent = '';
  const ids = drawing ? drawing.ids : [];
  el('idCount').textContent = ids.length ? `(${ids.length})` : '';
  if (!ids.length) {
    const li = document.createElement('li');
    li.className = 'empty';
    li.textContent = 'no ids';
    list.appendChild(li);
    return;
  }
  const depth = new Map();
  for (const e of ids) {
    depth.set(e.marker, e.parent ? depth.get(e.parent) + 1 : 0);
    const li = document.createElement('li');
    li.dataset.id = e.id;
    li.dataset.marker = e.marker;
    li.style.paddingLeft = `${0.4 + 1.2 * depth.get(e.marker)}em`;
    if (!e.pixels) li.classList.add('nothing');
    const marker = document.createElement('span');
    marker.className = 'marker';
    marker.textContent = e.marker;
    li.append(marker, document.createTextNode(e.id));
    li.title = e.pixels ? e.id : `${e.id} (paints no pixel)`;
    li.addEventListener('mouseenter', () => highlight(subtreeIds(e.id)));
    li.addEventListener('mouseleave', () => showPinned());
    li.addEventListener('click', () => {
      pin(e.id);
      zoomToId(e.id);
    });
    list.appendChild(li);
  }
}

// ---- tabs, title, state ------------------------------------------------------

// The buttons are made once and changed in place: a button replaced under
// the mouse would lose the click.
function renderTabs() {
  const nav = el('tabs');
  if (nav.children.length !== page.files.length) {
    nav.textContent = '';
    page.files.forEach((f, i) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'tab';
      b.setAttribute('role', 'tab');
      b.append(document.createTextNode(''), document.createElement('span'));
      b.addEventListener('click', () => {
        if (i === page.current) return;
        saveView();
        page.current = i;
        page.pinned = null;
        renderTabs();
        load(true);
      });
      nav.appendChild(b);
    });
  }
  page.files.forEach((f, i) => {
    const b = nav.children[i];
    b.setAttribute('aria-selected', i === page.current ? 'true' : 'false');
    b.firstChild.textContent = f.name;
    const badge = b.lastChild;
    badge.hidden = !(f.broken || f.problems);
    badge.className = f.broken ? 'badge broken' : 'badge';
    badge.textContent = f.broken ? '!' : String(f.problems);
  });
}

function renderTitle() {
  const s = page.state;
  if (!s) return;
  const n = s.problems.length;
  const count = n === 0 ? 'no problems' : `${n}${s.problemsCut ? '+' : ''} problem${n === 1 ? '' : 's'}`;
  document.title = `${s.name}: ${s.broken ? 'not shown, ' : ''}${count} — zodraw view`;
}

function showSvg(text) {
  const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
  const svg = doc.documentElement;
  canvas.textContent = '';
  if (svg && svg.nodeName === 'svg') canvas.appendChild(document.importNode(svg, true));
}

async function load(refit) {
  page.loading = true;
  try {
    const state = await getJson(`/api/state?${query(modeParams())}`);
    const before = page.drawing;
    const sameDrawing = before && state.drawing && before.version === state.drawing.version && !refit;
    page.state = state;
    if (state.drawing && !sameDrawing) {
      showSvg(state.drawing.svg);
      page.drawing = state.drawing;
      const saved = refit ? savedViews.get(viewKey()) : null;
      if (saved) {
        page.view = { ...saved.view };
        keepView(saved.drawing, state.drawing);
      } else if (refit || !before) {
        fitWhole();
      } else {
        keepView(before, state.drawing);
      }
      renderIds(state.drawing);
    } else if (!state.drawing && refit) {
      canvas.textContent = '';
      page.drawing = null;
      renderIds(null);
    }
    const stale = state.broken || !!state.notDrawn;
    stage.classList.toggle('stale', stale && !!page.drawing);
    const why = state.broken ? state.reason : state.notDrawn;
    banner.hidden = !why;
    banner.textContent = why ? (page.drawing ? `${why}\nShown: the last good drawing.` : why) : '';
    renderProblems(state);
    renderTitle();
    if (page.pinned) pin(page.pinned.id, page.pinned.label);
    document.body.dataset.version = state.version;
    document.body.dataset.mode = `${page.mode.viewport ? 'viewport' : 'world'}${page.mode.threeD ? ',3d' : ''}`;
  } catch (e) {
    banner.hidden = false;
    banner.textContent = `the server does not answer (${e.message}); is zodraw view still running?`;
  } finally {
    page.loading = false;
  }
}

async function poll() {
  try {
    const answer = await getJson('/api/files');
    const first = page.files.length === 0;
    page.files = answer.files;
    if (first) {
      page.mode = { viewport: answer.start.viewport, threeD: answer.start.threeD };
      el('viewport').setAttribute('aria-pressed', page.mode.viewport);
      el('threeD').setAttribute('aria-pressed', page.mode.threeD);
    }
    renderTabs();
    const f = page.files[page.current];
    if (!page.loading && f && (!page.state || page.state.version !== f.version)) await load(first);
  } catch (e) {
    banner.hidden = false;
    banner.textContent = `the server does not answer (${e.message}); is zodraw view still running?`;
  }
  setTimeout(poll, POLL_MS);
}

// ---- the mouse ---------------------------------------------------------------

let press = null;
stage.addEventListener('mousedown', (e) => {
  if (e.button !== 0 || !page.view) return;
  press = { x: e.clientX, y: e.clientY, tx: page.view.tx, ty: page.view.ty, moved: false };
});
window.addEventListener('mousemove', (e) => {
  if (press) {
    const dx = e.clientX - press.x, dy = e.clientY - press.y;
    if (Math.abs(dx) + Math.abs(dy) > DRAG_PIXELS) press.moved = true;
    if (press.moved) {
      stage.classList.add('panning');
      page.view.tx = press.tx + dx;
      page.view.ty = press.ty + dy;
      applyView();
      return;
    }
  }
  if (!stage.contains(e.target)) return;
  const pixel = imagePixelAt(e.clientX, e.clientY);
  if (pixel) pickAt(pixel, e.clientX, e.clientY);
  else showHover(null);
});
window.addEventListener('mouseup', () => {
  if (press && !press.moved) {
    if (picking.shown) pin(picking.shown);
    else pin(null);
  }
  press = null;
  stage.classList.remove('panning');
});
stage.addEventListener('mouseleave', () => showHover(null));
stage.addEventListener('wheel', (e) => {
  e.preventDefault();
  const r = stage.getBoundingClientRect();
  zoomAt(e.clientX - r.left, e.clientY - r.top, Math.pow(ZOOM_STEP, -e.deltaY));
}, { passive: false });

el('fit').addEventListener('click', fitWhole);
for (const [button, key] of [['viewport', 'viewport'], ['threeD', 'threeD']]) {
  el(button).addEventListener('click', () => {
    saveView();
    page.mode[key] = !page.mode[key];
    el(button).setAttribute('aria-pressed', page.mode[key]);
    load(true);
  });
}
window.addEventListener('resize', () => { if (!page.view) fitWhole(); });

poll();
