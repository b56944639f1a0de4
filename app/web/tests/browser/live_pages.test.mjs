// The live pages in Debian's headless chromium, driven by playwright-core, against the web
// harness on a free loopback port with authentication on and a moving picture.
// Environment: WEB_HARNESS (the harness program), SCREENSHOT_DIR (where pictures for a human look go).
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import path from "node:path";

import { startHarness, stopHarness } from "./web_harness.mjs";

const { chromium } = await import("playwright-core").catch(() => {
  throw new Error("playwright-core is missing: scripts/deps installs it from package-lock.json (npm ci)");
});

const kCredentials = { username: "user", password: "se cret" };
const kWait = 20000;
const screenshots = process.env.SCREENSHOT_DIR || "browser-screenshots";
mkdirSync(screenshots, { recursive: true });

// Starts the harness with authentication on (on a free port unless given one).
function startLiveHarness(options, port = 0) {
  const auth = `${kCredentials.username}:${kCredentials.password}`;
  return startHarness(["--port", String(port), "--auth", auth, ...options]);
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

// A suite against its own harness and browser; `env` holds the harness, the browser and a
// context with the credentials.
function harnessSuite(title, options, define) {
  describe(title, () => {
    const env = {};
    before(async () => {
      env.harness = await startLiveHarness(options);
      env.browser = await launch();
      env.context = await env.browser.newContext({ httpCredentials: kCredentials, viewport: { width: 1100, height: 900 } });
      env.url = (page) => `${env.harness.base}${page}`;
    });
    after(async () => {
      if (env.browser) await env.browser.close();
      await stopHarness(env.harness);
    });
    define(env);
  });
}

// Keeps every size the viewer reports to the page in window.resolutionReports. The wrapper is set
// in a load handler that runs before the page's own, which starts the viewer.
async function recordResolutions(page) {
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
}

async function lastResolution(page, wanted) {
  await page.waitForFunction((w) => JSON.stringify(window.resolutionReports.at(-1)) === JSON.stringify(w), wanted,
                             { timeout: kWait });
}

async function sizeOf(page, selector) {
  const box = await page.locator(selector).boundingBox();
  return [box.width, box.height];
}

const kViewerPicture = "#camholder img.viewerpicture";

harnessSuite("live pages on a moving picture", ["--moving"], (env) => {
  test("polled view shows a 640-wide picture that changes", async () => {
    const page = await env.context.newPage();
    await page.goto(env.url("/index.htm?mode=1"));
    await waitForPicture(page, "#campicture", 640);
    const [first, later] = await waitForNewFrame(page, "#campicture");
    assert.match(first, /^640x480:/);
    assert.match(later, /^640x480:/);
    await page.screenshot({ path: path.join(screenshots, "live-polled.png") });
    await page.close();
  });

  test("stream viewer shows frames, reports the feed size and reopens at the lowest quality", async () => {
    const page = await env.context.newPage();
    const requests = [];
    page.on("request", (request) => requests.push(request.url()));
    await recordResolutions(page);
    await page.goto(env.url("/index.htm"));
    await waitForPicture(page, kViewerPicture, 640);
    await waitForNewFrame(page, kViewerPicture);
    await lastResolution(page, [640, 480]);
    assert.deepEqual(await page.evaluate(() => window.resolutionReports), [[640, 480]]);
    assert.ok(requests.some((url) => url.endsWith("/video.mjpg?feed=&quality=48")), requests.join("\n"));
    await page.screenshot({ path: path.join(screenshots, "live-viewer.png") });

    const reopened = page.waitForRequest((request) => request.url().endsWith("/video.mjpg?feed=&quality=8"),
                                         { timeout: kWait });
    await page.selectOption("#qualityselect", { label: "Lowest quality" });
    await reopened;
    await waitForNewFrame(page, kViewerPicture);
    await page.close();
  });

  test("zooming out asks the stream for the smaller size; native asks for the feed again", async () => {
    const page = await env.context.newPage();
    await recordResolutions(page);
    await page.goto(env.url("/index.htm?mode=0"));
    await waitForPicture(page, kViewerPicture, 640);
    const smaller = page.waitForRequest((request) => /\/setstreamparams\.cgi\?id=\d+&width=320&height=240$/.test(request.url()),
                                        { timeout: kWait });
    await page.locator("a", { hasText: "Zoom out" }).click();
    await smaller;
    await lastResolution(page, [320, 240]);
    await waitForPicture(page, kViewerPicture, 320);
    assert.deepEqual(await sizeOf(page, "#camholder"), [320, 240]);

    const native = page.waitForRequest((request) => /\/setstreamparams\.cgi\?id=\d+&width=0&height=0$/.test(request.url()),
                                       { timeout: kWait });
    await page.locator("a", { hasText: "No zoom" }).click();
    await native;
    await waitForPicture(page, kViewerPicture, 640);

    const polled = await env.context.newPage();
    await polled.goto(env.url("/index.htm?mode=1"));
    await waitForPicture(polled, "#campicture", 640);
    await polled.locator("a", { hasText: "Zoom in" }).click();
    assert.deepEqual(await sizeOf(polled, "#campicture"), [1280, 960]);
    await polled.close();
    await page.close();
  });

  test("a forced quality starts the stream; the view chosen is kept in a cookie", async () => {
    const context = await env.browser.newContext({ httpCredentials: kCredentials });
    const page = await context.newPage();
    const requests = [];
    page.on("request", (request) => requests.push(request.url()));
    await page.goto(env.url("/index.htm?quality=4"));
    await waitForPicture(page, kViewerPicture, 640);
    assert.ok(requests.find((url) => url.includes("/video.mjpg")).endsWith("/video.mjpg?feed=&quality=8"));
    assert.equal(await page.$eval("#qualityselect", (choice) => choice.selectedIndex), 4);

    await Promise.all([page.waitForURL(/\/index\.htm\?mode=1$/, { timeout: kWait }),
                       page.selectOption("#viewselect", { label: "JavaScript" })]);
    await page.goto(env.url("/index.htm"));
    await waitForPicture(page, "#campicture", 640);
    assert.equal(await page.$eval("#viewselect", (choice) => choice.value), "1");
    await context.close();
  });

  test("pictures are polled without streaming fetch, and on the bare page when forced to 2", async () => {
    const page = await env.context.newPage();
    await page.addInitScript(() => { delete window.ReadableStream; });
    await page.goto(env.url("/index.htm?mode=0"));
    await waitForPicture(page, "#campicture", 640);
    await page.close();
    const bare = await env.context.newPage();
    await bare.goto(env.url("/simple.htm?mode=2"));
    await waitForPicture(bare, "#campicture", 640);
    assert.deepEqual(await sizeOf(bare, "#campicture"), [1100, 900]);
    await bare.close();
  });

  test("bare page shows changing frames over the whole window", async () => {
    const page = await env.context.newPage();
    await page.goto(env.url("/simple.htm"));
    await waitForPicture(page, kViewerPicture, 640);
    await waitForNewFrame(page, kViewerPicture);
    assert.deepEqual(await sizeOf(page, kViewerPicture), [1100, 900]);
    await page.screenshot({ path: path.join(screenshots, "simple.png") });
    await page.close();
  });

  test("statistics list an open stream", async () => {
    const viewer = await env.context.newPage();
    await viewer.goto(env.url("/index.htm?mode=0"));
    await waitForPicture(viewer, kViewerPicture, 640);
    const page = await env.context.newPage();
    const reply = await page.goto(env.url("/statistics.htm"));
    assert.match(await reply.text(), /<!-- MJPEG stream-->/);
    await page.screenshot({ path: path.join(screenshots, "statistics.png") });
    await page.close();
    await viewer.close();
  });

  test("without credentials the page is refused", async () => {
    const stranger = await env.browser.newContext();
    const page = await stranger.newPage();
    // The browser gives up on the challenge it cannot answer; the server's reply is still seen.
    const reply = page.waitForResponse((response) => response.url().endsWith("/index.htm"));
    await page.goto(env.url("/index.htm")).catch(() => {});
    assert.equal((await reply).status(), 401);
    await stranger.close();
  });

  test("with PTZ off the PTZ controls stay hidden", async () => {
    const page = await env.context.newPage();
    await page.goto(env.url("/index.htm?mode=1"));
    for (const part of ["#ptzcontrols", "#tiltbar", "#panbar"]) {
      assert.equal(await page.locator(part).count(), 1, part);
      assert.equal(await page.locator(part).isVisible(), false, part);
    }
    await page.close();
  });
});

harnessSuite("live page with PTZ on", ["--ptz"], (env) => {
  test("the controls show, the bars follow the picture and the buttons ask the camera", async () => {
    const page = await env.context.newPage();
    await page.goto(env.url("/index.htm?mode=1"));
    await waitForPicture(page, "#campicture", 640);
    assert.equal(await page.locator("#ptzcontrols").isVisible(), true);
    assert.match(await page.$eval("#tiltbar", (bar) => bar.src), /\/ptz\/gradiant\.gif\?orientation=1&size=480$/);
    assert.match(await page.$eval("#panbar", (bar) => bar.src), /\/ptz\/gradiant\.gif\?orientation=0&size=640$/);
    const cases = [
      ["img[alt='Up']", ["Control"], /move=up&angle=1&uniq=\d+$/],
      ["img[alt='Down left']", ["Shift"], /move=downleft&angle=25&uniq=\d+$/],
      ["img[alt='Right']", [], /move=right&angle=5&uniq=\d+$/],
      ["img[alt='Home']", [], /move=home&uniq=\d+$/],
      ["#ptzcontrols img[alt='Zoom in']", [], /zoom=in&uniq=\d+$/],
    ];
    for (const [button, modifiers, query] of cases) {
      const asked = page.waitForRequest((request) => request.url().includes("/ptz/control.htm?") && query.test(request.url()),
                                        { timeout: kWait });
      await page.click(button, { modifiers });
      await asked;
    }
    await page.locator("a", { hasText: "Zoom out" }).first().click();
    assert.match(await page.$eval("#panbar", (bar) => bar.src), /orientation=0&size=320$/);
    await page.screenshot({ path: path.join(screenshots, "live-ptz.png") });
    await page.close();
  });
});

describe("live page steering a camera", () => {
  // Resolves once the harness has printed a line that matches, fails after the wait.
  async function printed(harness, pattern) {
    for (const started = Date.now(); Date.now() - started < kWait;) {
      if (harness.lines.some((line) => pattern.test(line))) return;
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    assert.fail(`no line ${pattern} in:\n${harness.lines.join("\n")}`);
  }

  test("the Up button and the pan bar reach the camera as move requests", async () => {
    const auth = `${kCredentials.username}:${kCredentials.password}`;
    const harness = await startHarness(["--port", "0", "--auth", auth, "--ptz-camera"], process.env.WEB_PTZ_HARNESS);
    const browser = await launch();
    try {
      await printed(harness, /^CAMERA GET \/axis-cgi\/com\/ptz\.cgi\?&query=position$/);
      const context = await browser.newContext({ httpCredentials: kCredentials, viewport: { width: 1100, height: 900 } });
      const page = await context.newPage();
      await page.goto(`${harness.base}/index.htm?mode=1`);
      await waitForPicture(page, "#campicture", 640);
      await page.click("img[alt='Up']");
      await printed(harness, /^CAMERA GET \/axis-cgi\/com\/ptz\.cgi\?&tilt=5$/);
      const bar = page.locator("#panbar");
      const box = await bar.boundingBox();
      await bar.click({ position: { x: Math.round(box.width * 0.75), y: Math.round(box.height / 2) } });
      await printed(harness, /^CAMERA GET \/axis-cgi\/com\/ptz\.cgi\?&pan=\d+$/);
    } finally {
      await browser.close();
      await stopHarness(harness);
    }
  });
});

harnessSuite("live page before the first frame", ["--no-frame"], (env) => {
  test("polled view is laid out 352 by 288 with the no-feed picture", async () => {
    const page = await env.context.newPage();
    const pictures = [];
    page.on("response", (response) => {
      if (new URL(response.url()).pathname === "/image.jpg") pictures.push(response.headers()["content-type"]);
    });
    await page.goto(env.url("/index.htm?mode=1"));
    await waitForPicture(page, "#campicture", 352);
    assert.deepEqual(await sizeOf(page, "#campicture"), [352, 288]);
    assert.equal(await page.$eval("#campicture", (picture) => picture.naturalHeight), 288);
    assert.equal(pictures[0], "image/gif");
    await page.screenshot({ path: path.join(screenshots, "live-no-feed.png") });
    await page.close();
  });
});

describe("stream viewer across a restart of the server", () => {
  test("keeps its last picture while the server is gone and shows frames again once it is back", async () => {
    let harness = await startLiveHarness(["--moving"]);
    const browser = await launch();
    try {
      const context = await browser.newContext({ httpCredentials: kCredentials });
      const page = await context.newPage();
      await page.goto(`${harness.base}/index.htm?mode=0`);
      await waitForPicture(page, kViewerPicture, 640);

      await stopHarness(harness);
      await page.waitForFunction(() => /trying again/.test(document.querySelector(".viewerstatus").textContent), null,
                                 { timeout: kWait });
      assert.equal(await page.$eval(kViewerPicture, (picture) => picture.naturalWidth), 640);
      await page.screenshot({ path: path.join(screenshots, "viewer-retrying.png") });

      harness = await startLiveHarness(["--moving"], new URL(harness.base).port);
      await page.waitForFunction(() => document.querySelector(".viewerstatus").textContent === "", null,
                                 { timeout: 60000 });
      await waitForNewFrame(page, kViewerPicture);
    } finally {
      await browser.close();
      await stopHarness(harness);
    }
  });
});
