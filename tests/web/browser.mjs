// What the browser tests share: a static server for the built page on
// 127.0.0.1, the system's chromium through playwright-core (never a browser
// of its own), a phone context, touches sent as the browser's own touch
// events, and the game's trace and aiming hooks (docs/web.md).

import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { existsSync } from "node:fs";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const PAGE_DIR = process.env.FURNISH_WEB_PAGE ?? path.join(root, "build/web/page");
export const GOLDEN_DIR = path.join(root, "tests/web/golden");

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream", ".png": "image/png" };

// Serves the page folder; resolves to { url, requests, close }. `requests` lists every path asked for.
// `post(path, body, response)`, when given, answers the POST requests (the services' collectors, on
// the page's own origin so the browser asks no CORS questions).
export async function servePage({ post } = {}) {
  if (!existsSync(path.join(PAGE_DIR, "index.html"))) {
    throw new Error(`no web build at ${PAGE_DIR}: run cmake --preset web && cmake --build --preset web`);
  }
  const requests = [];
  const server = createServer(async (request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    requests.push(name);
    if (request.method === "POST" && post) {
      const chunks = [];
      for await (const chunk of request) chunks.push(chunk);
      post(name, Buffer.concat(chunks).toString("utf8"), response);
      return;
    }
    const file = path.join(PAGE_DIR, name === "/" ? "index.html" : name);
    if (!file.startsWith(PAGE_DIR + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, { "content-type": TYPES[path.extname(file)] ?? "application/octet-stream",
                                "cache-control": "no-store" });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, requests,
           close: () => new Promise((resolve) => server.close(resolve)) };
}

// The chromium to drive: FURNISH_CHROMIUM, else chromium (or chromium-browser) on PATH.
export function chromiumPath() {
  if (process.env.FURNISH_CHROMIUM) return process.env.FURNISH_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch { /* try the next name */ }
  }
  throw new Error("no chromium on PATH (scripts/install-deps.sh installs it; FURNISH_CHROMIUM names another)");
}

export async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(), headless: true,
    // The network is closed to everything but the page's own server.
    args: ["--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--no-first-run", "--disable-quic"],
  });
}

export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Opens a page that records its errors: page errors and console errors both count.
export async function openPage(context) {
  const page = await context.newPage();
  const problems = [];
  const warnings = [];
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(`console error: ${message.text()}`);
    if (message.type() === "warning") warnings.push(message.text());
  });
  return { page, problems, warnings };
}

// Waits for the page to say it is ready (the first touchable frame) or that it failed.
export async function waitForStart(page) {
  await page.waitForFunction(() => document.body.dataset.state, null, { timeout: 30000 });
  return page.evaluate(() => ({ state: document.body.dataset.state, readyAt: window.furnish.readyAt,
                                message: document.getElementById("message").textContent }));
}

export function nextFrame(page, frames = 1) {
  return page.evaluate((count) => new Promise((resolve) => {
    const step = () => (--count <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), frames);
}

// The trace of a page opened with ?trace, one object a line.
export async function trace(page) {
  const text = await page.evaluate(() => window.furnish.trace());
  return text.split("\n").filter((line) => line).map((line) => JSON.parse(line));
}

// Polls until `test(lines)` gives something other than undefined or false; fails after `seconds`.
export async function waitForTrace(page, what, test, seconds = 20) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const found = test(await trace(page));
    if (found !== undefined && found !== false) return found;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await nextFrame(page);
  }
}

// Polls the game's aim hook until it gives a point.
export async function aim(page, what, seconds = 20) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const answer = await page.evaluate((target) => window.furnish.aim(target), what);
    if (answer.error === undefined) return answer;
    if (Date.now() > until) throw new Error(`no aim for ${what}: ${answer.error}`);
    await nextFrame(page);
  }
}

// A finger on the page's touch screen, as the browser's own touch events.
// `touches` lists each press and release with its point, to compare with what the game received.
export class Finger {
  constructor(page, cdp) { this.page = page; this.cdp = cdp; this.touches = []; }
  static async on(page) { return new Finger(page, await page.context().newCDPSession(page)); }
  async down(point) {
    this.at = point;
    this.touches.push({ kind: "press", x: point.x, y: point.y });
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: point.x, y: point.y }] });
  }
  async move(point) {
    this.at = point;
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: point.x, y: point.y }] });
  }
  async up() {
    this.touches.push({ kind: "release", x: this.at.x, y: this.at.y });
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }
  async tap(point) {
    await this.down(point);
    await nextFrame(this.page, 2);
    await this.up();
  }
  // Moves from where the finger is to `point` in even steps, one a frame.
  async slide(point, steps) {
    const from = this.at;
    for (let step = 1; step <= steps; ++step) {
      const t = step / steps;
      await this.move({ x: from.x + (point.x - from.x) * t, y: from.y + (point.y - from.y) * t });
      await nextFrame(this.page);
    }
  }
}
