// The stream viewer of the live pages. It reads a multipart JPEG stream with fetch (same origin,
// so the browser sends its own credentials) and shows each picture in an image element.
//
// Created where a page places it: new VorlaneViewer(holder, parameters), parameter names
// compared ignoring case: StreamSource (address relative to the page), StreamX and StreamY (the
// first size), InitMaxX and InitMaxY (largest first size, 0 for none), PlaybackStream, autostart
// and authstring (sent as Basic credentials when not empty).
//
// Methods: CamStart(), CamStop(), SetStreamSource(address), zoom(0 in, 1 native, 2 out) and
// SetNewSize(width, height). It calls the page's notifyAppletInit() once it is ready,
// notifyResChange(width, height) when the picture's size changes, and, when the page has one,
// notifyPartHeaders(lines) with the header lines of every part.
(function (global) {
  "use strict";

  var kMaxHeaderBytes = 16 * 1024;
  var kMaxPartBytes = 64 * 1024 * 1024;
  var kZoomFactors = [0.25, 0.5, 1, 2, 4];
  var kNativeZoom = 2;
  var kFirstRetryMs = 1000;
  var kLongestRetryMs = 30000;
  var kCR = 13;
  var kLF = 10;

  function asciiBytes(text) {
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 0xff;
    return bytes;
  }

  var latin1 = new TextDecoder("latin1");

  // The boundary named in a multipart Content-Type, or "" when it names none.
  function boundaryOf(contentType) {
    var match = /;\s*boundary\s*=\s*(?:"([^"]*)"|([^;\s]+))/i.exec(contentType || "");
    if (!match) return "";
    return match[1] !== undefined ? match[1] : match[2];
  }

  // Splits a multipart body into parts as its bytes arrive. Each part goes to onPart as
  // { lines: header lines, fields: lower-case name to value, data: Uint8Array }. A part is cut by
  // its Content-Length when it has one, else at the next boundary. push() throws on a header block
  // or part that is too large or a Content-Length that is not a number.
  function MultipartReader(boundary, onPart) {
    this.delimiter = asciiBytes("--" + boundary);
    this.onPart = onPart;
    this.buffer = new Uint8Array(64 * 1024);
    this.start = 0;
    this.end = 0;
    this.state = "boundary";
    this.part = null;
    this.finished = false;
  }

  MultipartReader.prototype.push = function (chunk) {
    this.append(chunk);
    while (!this.finished && this.step()) {
      // each step consumes one boundary line, header block or body
    }
  };

  MultipartReader.prototype.append = function (chunk) {
    var unread = this.end - this.start;
    if (this.end + chunk.length > this.buffer.length) {
      var size = this.buffer.length;
      while (size < unread + chunk.length) size *= 2;
      var grown = size === this.buffer.length ? this.buffer : new Uint8Array(size);
      grown.set(this.buffer.subarray(this.start, this.end), 0);
      this.buffer = grown;
      this.start = 0;
      this.end = unread;
    }
    this.buffer.set(chunk, this.end);
    this.end += chunk.length;
  };

  MultipartReader.prototype.indexOf = function (bytes, from) {
    var last = this.end - bytes.length;
    for (var i = from; i <= last; i++) {
      if (this.buffer[i] !== bytes[0]) continue;
      var j = 1;
      while (j < bytes.length && this.buffer[i + j] === bytes[j]) j++;
      if (j === bytes.length) return i;
    }
    return -1;
  };

  MultipartReader.prototype.lineEnd = function (from) {
    for (var i = from; i < this.end; i++) {
      if (this.buffer[i] === kLF) return i;
    }
    return -1;
  };

  MultipartReader.prototype.step = function () {
    if (this.state === "boundary") return this.readBoundary();
    if (this.state === "headers") return this.readHeaders();
    return this.readBody();
  };

  MultipartReader.prototype.readBoundary = function () {
    var at = this.indexOf(this.delimiter, this.start);
    if (at < 0) {
      // Text before a boundary is skipped; keep only what may start one.
      this.start = Math.max(this.start, this.end - this.delimiter.length + 1);
      return false;
    }
    var after = at + this.delimiter.length;
    if (this.end - after >= 2 && this.buffer[after] === 45 && this.buffer[after + 1] === 45) {
      this.finished = true;
      return false;
    }
    var lf = this.lineEnd(after);
    if (lf < 0) {
      if (this.end - after > kMaxHeaderBytes) throw new Error("Boundary line too long");
      this.start = at;
      return false;
    }
    this.start = lf + 1;
    this.state = "headers";
    return true;
  };

  MultipartReader.prototype.readHeaders = function () {
    var lines = [];
    var position = this.start;
    for (;;) {
      var lf = this.lineEnd(position);
      if (lf < 0 || lf - this.start > kMaxHeaderBytes) {
        if (this.end - this.start > kMaxHeaderBytes) throw new Error("Part header too long");
        return false;
      }
      var stop = lf > position && this.buffer[lf - 1] === kCR ? lf - 1 : lf;
      var line = latin1.decode(this.buffer.subarray(position, stop));
      position = lf + 1;
      if (line === "") break;
      lines.push(line);
    }
    var fields = {};
    for (var i = 0; i < lines.length; i++) {
      var colon = lines[i].indexOf(":");
      if (colon > 0) fields[lines[i].substring(0, colon).trim().toLowerCase()] = lines[i].substring(colon + 1).trim();
    }
    var length = -1;
    if (fields["content-length"] !== undefined) {
      if (!/^\d+$/.test(fields["content-length"])) throw new Error("Bad Content-Length");
      length = parseInt(fields["content-length"], 10);
      if (length > kMaxPartBytes) throw new Error("Part too large");
    }
    this.part = { lines: lines, fields: fields, length: length };
    this.start = position;
    this.state = "body";
    return true;
  };

  MultipartReader.prototype.readBody = function () {
    var length = this.part.length;
    if (length < 0) {
      var at = this.indexOf(this.delimiter, this.start);
      while (at >= 0 && at > this.start && this.buffer[at - 1] !== kLF) at = this.indexOf(this.delimiter, at + 1);
      if (at < 0) {
        if (this.end - this.start > kMaxPartBytes) throw new Error("Part too large");
        return false;
      }
      length = Math.max(0, at - this.start - (at - this.start >= 2 && this.buffer[at - 2] === kCR ? 2 : 1));
    } else if (this.end - this.start < length) {
      return false;
    }
    var part = this.part;
    part.data = this.buffer.slice(this.start, this.start + length);
    delete part.length;
    this.start += length;
    this.part = null;
    this.state = "boundary";
    this.onPart(part);
    return true;
  };

  function parameter(parameters, name, fallback) {
    var wanted = name.toLowerCase();
    for (var key in parameters) {
      if (Object.prototype.hasOwnProperty.call(parameters, key) && key.toLowerCase() === wanted) return parameters[key];
    }
    return fallback;
  }

  function wholeNumber(value, fallback) {
    var number = parseInt(value, 10);
    return isNaN(number) ? fallback : number;
  }

  function callPage(name) {
    var callback = global[name];
    if (typeof callback !== "function") return;
    try {
      callback.apply(global, Array.prototype.slice.call(arguments, 1));
    } catch (e) {
      if (global.console) global.console.error(e);
    }
  }

  function Viewer(holder, parameters) {
    parameters = parameters || {};
    this.holder = holder;
    this.source = String(parameter(parameters, "StreamSource", "video.mjpg"));
    this.streamWidth = Math.max(1, wholeNumber(parameter(parameters, "StreamX", 352), 352));
    this.streamHeight = Math.max(1, wholeNumber(parameter(parameters, "StreamY", 288), 288));
    this.maxWidth = Math.max(0, wholeNumber(parameter(parameters, "InitMaxX", 0), 0));
    this.maxHeight = Math.max(0, wholeNumber(parameter(parameters, "InitMaxY", 0), 0));
    this.playbackStream = wholeNumber(parameter(parameters, "PlaybackStream", 0), 0) !== 0;
    this.authString = String(parameter(parameters, "authstring", ""));
    this.ID = "";
    this.feedWidth = 0;
    this.feedHeight = 0;
    this.zoomLevel = kNativeZoom;
    this.newSize = null;
    this.reported = "";
    this.sessionSize = "";
    this.running = false;
    this.generation = 0;
    this.controller = null;
    this.retryTimer = null;
    this.retryPause = kFirstRetryMs;
    this.shownUrl = null;

    holder.textContent = "";
    if (!holder.style.position) holder.style.position = "relative";
    this.picture = document.createElement("img");
    this.picture.className = "viewerpicture";
    this.picture.alt = "";
    this.picture.style.display = "block";
    holder.appendChild(this.picture);
    this.status = document.createElement("div");
    this.status.className = "viewerstatus";
    this.status.style.cssText = "position:absolute;left:4px;top:4px;padding:1px 4px;background:#ffffff;color:#000000;opacity:0.8";
    holder.appendChild(this.status);
    this.applySize();
    this.showStatus("");

    var self = this;
    var autostart = wholeNumber(parameter(parameters, "autostart", 0), 0) !== 0;
    setTimeout(function () {
      callPage("notifyAppletInit");
      if (autostart) self.CamStart();
    }, 0);
  }

  Viewer.prototype.CamStart = function () {
    if (this.running) return;
    this.running = true;
    this.retryPause = kFirstRetryMs;
    this.connect();
  };

  Viewer.prototype.CamStop = function () {
    this.running = false;
    this.disconnect();
    this.showStatus("Stopped");
  };

  Viewer.prototype.SetStreamSource = function (address) {
    this.source = String(address);
    if (!this.running) return;
    this.retryPause = kFirstRetryMs;
    this.connect();
  };

  Viewer.prototype.zoom = function (direction) {
    direction = wholeNumber(direction, 1);
    if (direction === 0) this.zoomLevel = Math.min(kZoomFactors.length - 1, this.zoomLevel + 1);
    else if (direction === 2) this.zoomLevel = Math.max(0, this.zoomLevel - 1);
    else this.zoomLevel = kNativeZoom;
    this.newSize = null;
    this.applySize();
  };

  Viewer.prototype.SetNewSize = function (width, height) {
    width = wholeNumber(width, 0);
    height = wholeNumber(height, 0);
    if (width < 1 || height < 1) return;
    this.newSize = { width: width, height: height };
    this.applySize();
  };

  // The size the picture is shown at: the size the page set, else the feed (bounded by the
  // largest first size) times the zoom.
  Viewer.prototype.shownSize = function () {
    if (this.newSize) return this.newSize;
    var width = this.feedWidth || this.streamWidth;
    var height = this.feedHeight || this.streamHeight;
    if (this.maxWidth > 0 && this.maxHeight > 0 && (width > this.maxWidth || height > this.maxHeight)) {
      var fit = Math.min(this.maxWidth / width, this.maxHeight / height);
      width *= fit;
      height *= fit;
    }
    var factor = kZoomFactors[this.zoomLevel];
    return { width: Math.max(1, Math.round(width * factor)), height: Math.max(1, Math.round(height * factor)) };
  };

  Viewer.prototype.applySize = function () {
    var size = this.shownSize();
    this.picture.width = size.width;
    this.picture.height = size.height;
    this.askStreamSize();
    var key = size.width + "x" + size.height;
    if ((this.feedWidth > 0 || this.newSize) && key !== this.reported) {
      this.reported = key;
      callPage("notifyResChange", size.width, size.height);
    }
  };

  // Asks the server to scale the stream down when the picture is shown smaller than the feed,
  // so that the bytes sent match what is shown; larger pictures are scaled up here.
  Viewer.prototype.askStreamSize = function () {
    if (!this.ID || this.feedWidth <= 0) return;
    var size = this.shownSize();
    var width = Math.min(size.width, this.feedWidth);
    var height = Math.min(size.height, this.feedHeight);
    if (width === this.feedWidth && height === this.feedHeight) width = height = 0;
    var wanted = width + "x" + height;
    if (wanted === this.sessionSize) return;
    this.sessionSize = wanted;
    var address = new URL("setstreamparams.cgi?id=" + encodeURIComponent(this.ID) + "&width=" + width + "&height=" + height,
                          document.baseURI);
    fetch(address.href, { credentials: "same-origin", cache: "no-store", headers: this.authHeaders() }).catch(function () {});
  };

  Viewer.prototype.authHeaders = function () {
    return this.authString ? { Authorization: "Basic " + this.authString } : {};
  };

  Viewer.prototype.showStatus = function (text) {
    this.status.textContent = text;
    this.status.style.display = text ? "" : "none";
  };

  Viewer.prototype.disconnect = function () {
    this.generation++;
    if (this.controller) this.controller.abort();
    this.controller = null;
    if (this.retryTimer !== null) clearTimeout(this.retryTimer);
    this.retryTimer = null;
  };

  Viewer.prototype.connect = function () {
    this.disconnect();
    var generation = this.generation;
    var controller = new AbortController();
    this.controller = controller;
    this.ID = "";
    this.sessionSize = "0x0";
    this.showStatus(this.shownUrl ? "" : "Connecting");
    var self = this;
    var address = new URL(this.source, document.baseURI).href;
    fetch(address, { credentials: "same-origin", cache: "no-store", signal: controller.signal, headers: this.authHeaders() })
      .then(function (response) {
        if (!response.ok) throw new Error("The stream is not available (" + response.status + ")");
        var boundary = boundaryOf(response.headers.get("Content-Type"));
        if (!boundary || !response.body) throw new Error("The reply is not a picture stream");
        var reader = response.body.getReader();
        var parts = new MultipartReader(boundary, function (part) {
          if (generation === self.generation) self.showPart(part);
        });
        function next() {
          return reader.read().then(function (chunk) {
            if (chunk.done || generation !== self.generation) return;
            parts.push(chunk.value);
            if (parts.finished) return;
            return next();
          });
        }
        return next().finally(function () { reader.cancel().catch(function () {}); });
      })
      .then(function () { self.ended(generation, "The stream has ended"); },
            function (error) { self.ended(generation, error && error.message ? error.message : "The stream failed"); });
  };

  // Keeps the last picture and tries again after a pause that grows with every failure.
  Viewer.prototype.ended = function (generation, reason) {
    if (generation !== this.generation || !this.running) return;
    var self = this;
    var pause = this.retryPause;
    this.retryPause = Math.min(kLongestRetryMs, pause * 2);
    this.showStatus(reason + "; trying again in " + Math.round(pause / 1000) + " s");
    this.retryTimer = setTimeout(function () {
      self.retryTimer = null;
      if (self.running) self.connect();
    }, pause);
  };

  Viewer.prototype.showPart = function (part) {
    callPage("notifyPartHeaders", part.lines.slice());
    var fields = part.fields;
    if (fields.id !== undefined && fields.id !== this.ID) {
      this.ID = fields.id;
      this.sessionSize = "0x0";
    }
    var feed = /^(\d+)x(\d+)$/i.exec(fields.feedsize || "");
    if (feed) {
      var width = parseInt(feed[1], 10);
      var height = parseInt(feed[2], 10);
      if (width > 0 && height > 0 && (width !== this.feedWidth || height !== this.feedHeight)) {
        this.feedWidth = width;
        this.feedHeight = height;
      }
    }
    this.applySize();
    var type = (fields["content-type"] || "").split(";")[0].trim().toLowerCase();
    if (type === "image/jpeg" && part.data.length > 0) {
      var shown = URL.createObjectURL(new Blob([part.data], { type: "image/jpeg" }));
      var previous = this.shownUrl;
      this.shownUrl = shown;
      this.picture.src = shown;
      if (previous) URL.revokeObjectURL(previous);
    }
    this.retryPause = kFirstRetryMs;
    this.showStatus("");
  };

  Viewer.MultipartReader = MultipartReader;
  Viewer.boundaryOf = boundaryOf;
  global.VorlaneViewer = Viewer;
  if (typeof module === "object" && module.exports) module.exports = Viewer;
})(typeof window !== "undefined" ? window : globalThis);
