// The stream viewer's multipart reader, fed whole streams, byte by byte and damaged.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";

const Viewer = createRequire(import.meta.url)("../../../resources/web/viewer.js");
const { MultipartReader, boundaryOf } = Viewer;

const kBoundary = "54693cfb-2849-4ce3-8be0-f4592bde8755";
const bytes = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));

function part(headers, body) {
  return headers.map((line) => line + "\r\n").join("") + "\r\n" + body + "\r\n--" + kBoundary + "\r\n";
}

// The parts the reader gives for the stream pushed in chunks of the given size.
function read(stream, chunk = stream.length) {
  const parts = [];
  const reader = new MultipartReader(kBoundary, (p) =>
    parts.push({ fields: p.fields, lines: p.lines, data: String.fromCharCode(...p.data) }));
  const data = bytes(stream);
  for (let at = 0; at < data.length; at += chunk) reader.push(data.subarray(at, at + chunk));
  return { parts, finished: reader.finished };
}

describe("multipart reader", () => {
  const stream = "preamble\r\n--" + kBoundary + "\r\n" +
    part(["Content-Type: Image/Jpeg", "Content-Length: 6", "ID: 12", "FeedSize: 640x480"], "\xff\xd8--\xff\xd9") +
    part(["content-type: image/jpeg", "CONTENT-LENGTH: 3"], "abc");

  test("parts are the same whatever the chunks", () => {
    for (const chunk of [1, 2, 7, 64, stream.length]) {
      const { parts } = read(stream, chunk);
      assert.equal(parts.length, 2, `chunk ${chunk}`);
      assert.equal(parts[0].data, "\xff\xd8--\xff\xd9");
      assert.deepEqual(parts[0].fields, { "content-type": "Image/Jpeg", "content-length": "6", id: "12", feedsize: "640x480" });
      assert.deepEqual(parts[0].lines, ["Content-Type: Image/Jpeg", "Content-Length: 6", "ID: 12", "FeedSize: 640x480"]);
      assert.equal(parts[1].data, "abc");
      assert.equal(parts[1].fields["content-length"], "3");
    }
  });

  test("a part without a length ends at the next boundary, and the closing boundary ends the stream", () => {
    const body = "--" + kBoundary + "\n" + "Content-Type: text/plain\n\nline one\r\n--x\r\n" +
      "--" + kBoundary + "\r\nContent-Length: 2\r\n\r\nok\r\n--" + kBoundary + "--\r\n";
    for (const chunk of [1, 5, body.length]) {
      const { parts, finished } = read(body, chunk);
      assert.deepEqual(parts.map((p) => p.data), ["line one\r\n--x", "ok"], `chunk ${chunk}`);
      assert.equal(finished, true);
    }
  });

  test("damaged streams throw instead of growing without end", () => {
    const cases = [
      ["--" + kBoundary + "\r\nContent-Length: 12x\r\n\r\n", /Content-Length/],
      ["--" + kBoundary + "\r\nContent-Length: 99999999999\r\n\r\n", /too large/],
      ["--" + kBoundary + "\r\nX: " + "a".repeat(17 * 1024), /header too long/],
    ];
    for (const [stream, error] of cases) assert.throws(() => read(stream, 1000), error);
  });
});

test("the boundary comes from the content type, quoted or not", () => {
  const cases = [
    [`multipart/x-mixed-replace;boundary="${kBoundary}"`, kBoundary],
    ["multipart/x-mixed-replace; BOUNDARY=abc; charset=x", "abc"],
    ["multipart/x-mixed-replace", ""],
    [null, ""],
  ];
  for (const [type, boundary] of cases) assert.equal(boundaryOf(type), boundary, String(type));
});
