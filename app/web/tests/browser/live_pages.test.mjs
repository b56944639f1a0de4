// The live pages in Debian's headless chromium, driven by playwright-core, against the web
// harness on a free loopback port with authentication on and a moving picture.
// Environment: WEB_HARNESS (the harness program), SCREENSHOT_DIR (where pictures for a human look go).
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdirSync } from "node:fs";
import path from "node:path";
import readline from "node:readline";

const { chromium } = await import("playwright-core").catch(() => {
  throw new Error("playwright-core is missing: scripts/deps installs it from package-lock.json (npm ci)");
});

const kCredentials = { username: "user", password: "se cret" };
const kWait = 20000;
const screenshots = process.env.SCREENSHOT_DIR || "browser-screenshots";
mkdirSync(screenshots, { recursive: true });

// Starts the harness on a free port; resolves once it prints the port it listens on.
function startHarness(options) {
  const child = spawn(process.env.WEB_HARNESS, ["--port", "0", "--auth", `${kCredentials.username}:${kCredentials.password}`, ...options],
                      { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    const lines = readline.createInterface({ input: child.stdout });
    lines.on("line", (line) => {
      const match = /^PORT (\d+)$/.exec(line);
      if (match) resolve({ child, base: `http://127.0.0.1:${match[1]}` });
    });
    child.on("exit", (code) => reject(new Error(`web_harness ended with ${code} before listening`)));
  });
}

function stopHarness(harness) {
  if (harness && harness.child.exitCode === null) harness.child.kill("SIGTERM");
}

async function launch() {
  return chromium.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
}

// A digest of the pixels an image element shows; null while it is loading a picture.
async function pixelsOf(page, selector) {
  return page.$eval(selector, (picture) => {
    if (!picture.complete || picture.naturalWidth === 0) return null;
    const canvas = document.createElement("canvas");
    canvas.width = picture.naturalWidth;
    canvas.height = picture.naturalHeight;
    const context = canvas.getContext("2d");
    context.drawImage(picture, 0, 0);
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let hash = 0;
    for (let i = 0; i < data.length; i += 4) hash = (hash * 31 + data[i] + data[i + 1] * 7 + data[i + 2] * 13) | 0;
    return `${canvas.width}x${canvas.height}:${hash}`;
  });
}

async function waitForPicture(page, selector, width) {
  await page.waitForFunction(([s, w]) => {
    const picture = document.querySelector(s);
    return picture !== null && picture.complete && picture.naturalWidth === w;
  }, [selector, width], { timeout: kWait });
}

// Waits until the element shows a picture other than the one it showed first.
async function waitForNewFrame(page, selector) {
  const deadline = Date.now() + kWait;
  const shown = [];
  for (;;) {
    const now = await pixelsOf(page, selector);
    if (now !== null && now !== shown[0]) shown.push(now);
    if (shown.length === 2) return shown;
    assert.ok(Date.now() < deadline, `${selector} kept showing the same picture`);
    await page.waitForTimeout(100);
  }
}

describe("live pages on a moving picture", () => {
  let harness;
  let browser;
  let context;

  before(async () => {
    harness = await startHarness(["--moving"]);
    browser = await launch();
    context = await browser.newContext({ httpCredentials: kCredentials, viewport: { width: 1100, height: 900 } });
  });
  after(async () => {
    if (browser) await browser.close();
    stopHarness(harness);
  });

  test("polled view shows a 640-wide picture that changes", async () => {
    const page = await context.newPage();
    await page.goto(`${harness.base}/index.htm?mode=1`);
    await waitForPicture(page, "#campicture", 640);
    const [first, later] = await waitForNewFrame(page, "#campicture");
    assert.match(first, /^640x480:/);
    assert.match(later, /^640x480:/);
    await page.screenshot({ path: path.join(screenshots, "live-polled.png") });
    await page.close();
  });

  test("stream viewer shows frames, reports the feed size and reopens at the lowest quality", async () => {
    const page = await context.newPage();
    const requests = [];
    page.on("request", (request) => requests.push(request.url()));
    // Runs before the page's own load handler, which starts the viewer.
    await page.addInitScript(() => {
      window.resolutionReports = [];
      window.addEventListener("load", () => {
        const pageHandler = window.notifyResChange;
        window.notifyResChange = (width, height) => {
          window.resolutionReports.push([width, height]);
          pageHandler(width, height);
        };
      });
    });
    await page.goto(`${harness.base}/index.htm`);
    const picture = "#camholder img.viewerpicture";
    await waitForPicture(page, picture, 640);
    await waitForNewFrame(page, picture);
    await page.waitForFunction(() => window.resolutionReports.length > 0, null, { timeout: kWait });
    assert.deepEqual(await page.evaluate(() => window.resolutionReports[0]), [640, 480]);
    assert.ok(requests.some((url) => url.endsWith("/video.mjpg?feed=&quality=48")), requests.join("\n"));
    await page.screenshot({ path: path.join(screenshots, "live-viewer.png") });

    const reopened = page.waitForRequest((request) => request.url().endsWith("/video.mjpg?feed=&quality=8"),
                                         { timeout: kWait });
    await page.selectOption("#qualityselect", { label: "Lowest quality" });
    await reopened;
    await waitForNewFrame(page, picture);
    await page.close();
  });

  test("bare page shows changing frames over the whole window", async () => {
    const page = await context.newPage();
    await page.goto(`${harness.base}/simple.htm`);
    const picture = "#camholder img.viewerpicture";
    await waitForPicture(page, picture, 640);
    await waitForNewFrame(page, picture);
    const box = await page.locator(picture).boundingBox();
    assert.deepEqual([box.width, box.height], [1100, 900]);
    await page.screenshot({ path: path.join(screenshots, "simple.png") });
    await page.close();
  });

  test("statistics list an open stream", async () => {
    const viewer = await context.newPage();
    await viewer.goto(`${harness.base}/index.htm?mode=0`);
    await waitForPicture(viewer, "#camholder img.viewerpicture", 640);
    const page = await context.newPage();
    const reply = await page.goto(`${harness.base}/statistics.htm`);
    assert.match(await reply.text(), /<!-- MJPEG stream-->/);
    await page.screenshot({ path: path.join(screenshots, "statistics.png") });
    await page.close();
    await viewer.close();
  });

  test("without credentials the page is refused", async () => {
    const stranger = await browser.newContext();
    const page = await stranger.newPage();
    // The browser gives up on the challenge it cannot answer; the server's reply is still seen.
    const reply = page.waitForResponse((response) => response.url().endsWith("/index.htm"));
    await page.goto(`${harness.base}/index.htm`).catch(() => {});
    assert.equal((await reply).status(), 401);
    await stranger.close();
  });

  test("with PTZ off the PTZ controls stay hidden", async () => {
    const page = await context.newPage();
    await page.goto(`${harness.base}/index.htm?mode=1`);
    for (const part of ["#ptzcontrols", "#tiltbar", "#panbar"]) {
      assert.equal(await page.locator(part).count(), 1, part);
      assert.equal(await page.locator(part).isVisible(), false, part);
    }
    await page.close();
  });
});

describe("live page before the first frame", () => {
  let harness;
  let browser;

  before(async () => {
    harness = await startHarness(["--no-frame"]);
    browser = await launch();
  });
  after(async () => {
    if (browser) await browser.close();
    stopHarness(harness);
  });

  test("polled view is laid out 352 by 288 with the no-feed picture", async () => {
    const context = await browser.newContext({ httpCredentials: kCredentials });
    const page = await context.newPage();
    const pictures = [];
    page.on("response", (response) => {
      if (new URL(response.url()).pathname === "/image.jpg") pictures.push(response.headers()["content-type"]);
    });
    await page.goto(`${harness.base}/index.htm?mode=1`);
    await waitForPicture(page, "#campicture", 352);
    const box = await page.locator("#campicture").boundingBox();
    assert.deepEqual([box.width, box.height], [352, 288]);
    assert.equal(await page.$eval("#campicture", (picture) => picture.naturalHeight), 288);
    assert.equal(pictures[0], "image/gif");
    await page.screenshot({ path: path.join(screenshots, "live-no-feed.png") });
    await context.close();
  });
});
