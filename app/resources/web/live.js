// The live pages' script: the picture as a stream viewer (view mode 0) or as polled images (view
// mode 1), its quality and zoom, the camera's PTZ controls and the session's duration limit.
// The page sets PTZEnabled, DurationLimit, PictureWidth, PictureHeight, ForcedViewMode and
// ForcedQuality (-1 when not forced), BarePage and ViewerParameters before it loads this script,
// and has an element "camholder" where the picture goes.

var kQualities = [0, 70, 48, 20, 8];
var kZoomFactors = [0.25, 0.5, 1, 2, 4];
var kNativeZoom = 2;
var kPollMilliseconds = 500;

var ViewMode = 1;
var QualityIndex = 2;
var ZoomLevel = kNativeZoom;
var camimage = null;  // the stream viewer in view mode 0

var livePageLoaded = false;
var liveViewerReady = false;
var liveStarted = false;
var livePicture = null;  // the shown picture in view mode 1
var livePoller = null;
var liveLoader = null;
var liveLoaderState = "idle";

// Whether this browser can read a stream as it arrives.
function hasStreamingFetch() {
  return typeof window.fetch === "function" && typeof window.ReadableStream === "function" &&
         typeof window.AbortController === "function" && typeof window.Response === "function" &&
         "body" in window.Response.prototype && typeof window.VorlaneViewer === "function";
}

function wholeNumber(value, fallback) {
  var number = parseInt(value, 10);
  return isNaN(number) ? fallback : number;
}

function chooseViewMode() {
  var mode;
  if (BarePage) {
    mode = ForcedViewMode === -1 ? 0 : ForcedViewMode;
    if (mode === 2) mode = 1;
  } else {
    mode = ForcedViewMode !== -1 ? ForcedViewMode : wholeNumber(getCookie("viewmode"), 2);
    if (mode === 2) mode = 0;
  }
  if (mode !== 0 || !hasStreamingFetch()) mode = 1;
  return mode;
}

function chooseQualityIndex() {
  var index;
  if (ForcedQuality !== -1) index = ForcedQuality;
  else if (BarePage) index = 2;
  else index = wholeNumber(getCookie("quality"), 3) - 1;
  return Math.min(kQualities.length - 1, Math.max(0, index));
}

// "&quality=" and the value, nothing for the server's own quality.
function qualityParameter() {
  var quality = kQualities[QualityIndex];
  return quality === 0 ? "" : "&quality=" + quality;
}

function uniq() {
  return "&uniq=" + new Date().getTime();
}

// The picture in place of the holder's content: the viewer, or the polled image.
function placePicture() {
  var holder = document.getElementById("camholder");
  if (ViewMode === 0) {
    camimage = new VorlaneViewer(holder, ViewerParameters);
    return;
  }
  livePicture = document.createElement("img");
  livePicture.id = "campicture";
  livePicture.alt = "";
  livePicture.style.display = "block";
  livePicture.width = PictureWidth;
  livePicture.height = PictureHeight;
  livePicture.src = "/image.jpg?feed=" + qualityParameter() + uniq();
  holder.textContent = "";
  holder.appendChild(livePicture);
}

function requestNextPicture() {
  liveLoaderState = "loading";
  liveLoader.src = "/image.jpg?feed=" + qualityParameter() + uniq();
}

// Every 500 ms: once the previous picture has loaded or failed, show it and ask for the next.
function startPolling() {
  liveLoader = new Image();
  liveLoader.onload = function () { liveLoaderState = "loaded"; };
  liveLoader.onerror = function () { liveLoaderState = "failed"; };
  requestNextPicture();
  livePoller = setInterval(function () {
    if (liveLoaderState === "loading") return;
    if (liveLoaderState === "loaded") livePicture.src = liveLoader.src;
    requestNextPicture();
  }, kPollMilliseconds);
}

function stopSession() {
  if (camimage) camimage.CamStop();
  if (livePoller !== null) clearInterval(livePoller);
  livePoller = null;
}

function notifyAppletInit() {
  liveViewerReady = true;
  startWhenReady();
}

// The viewer's picture has a new size: the page follows it.
function notifyResChange(width, height) {
  resizePicture(width, height);
}

function resizePicture(width, height) {
  var holder = document.getElementById("camholder");
  holder.style.width = width + "px";
  holder.style.height = height + "px";
  if (livePicture) {
    livePicture.width = width;
    livePicture.height = height;
  }
  loadPTZBars(width, height);
}

function applyQuality() {
  if (camimage) camimage.SetStreamSource("video.mjpg?feed=" + qualityParameter());
}

function chooseQuality(index) {
  QualityIndex = Math.min(kQualities.length - 1, Math.max(0, wholeNumber(index, 2)));
  if (!BarePage) setCookie("quality", QualityIndex + 1);
  applyQuality();
}

// "2" is the stream viewer, "1" polled pictures.
function chooseView(value) {
  setCookie("viewmode", value);
  window.location.href = window.location.pathname + "?mode=" + (value === "2" ? 0 : 1);
}

// 0 in, 1 native, 2 out.
function zoomView(direction) {
  if (camimage) {
    camimage.zoom(direction);
    return;
  }
  if (direction === 0) ZoomLevel = Math.min(kZoomFactors.length - 1, ZoomLevel + 1);
  else if (direction === 2) ZoomLevel = Math.max(0, ZoomLevel - 1);
  else ZoomLevel = kNativeZoom;
  var factor = kZoomFactors[ZoomLevel];
  resizePicture(Math.max(1, Math.round(PictureWidth * factor)), Math.max(1, Math.round(PictureHeight * factor)));
}

function resetControls() {
  var view = document.getElementById("viewselect");
  if (view) view.value = ViewMode === 0 ? "2" : "1";
  var quality = document.getElementById("qualityselect");
  if (quality) quality.selectedIndex = QualityIndex;
}

// The bare page stretches the picture over the whole window.
function fitToWindow() {
  var width = Math.max(1, window.innerWidth);
  var height = Math.max(1, window.innerHeight);
  if (camimage) camimage.SetNewSize(width, height);
  resizePicture(width, height);
}

function startWhenReady() {
  if (liveStarted || !livePageLoaded || (ViewMode === 0 && !liveViewerReady)) return;
  liveStarted = true;
  resetControls();
  applyQuality();
  if (camimage) camimage.CamStart();
  else startPolling();
  showPTZControls();
  if (BarePage) {
    window.addEventListener("resize", fitToWindow);
    fitToWindow();
  }
  if (DurationLimit !== 0) setTimeout(stopSession, (DurationLimit + 5) * 1000);
}

// PTZ requests are made as pictures; the answers are not shown.
function ptzRequest(query) {
  new Image().src = "/ptz/control.htm?" + query + uniq();
}

function showPTZControls() {
  var parts = document.getElementsByClassName("ptz");
  for (var i = 0; i < parts.length; i++) parts[i].style.display = PTZEnabled ? "" : "none";
  var holder = document.getElementById("camholder");
  loadPTZBars(holder.offsetWidth || PictureWidth, holder.offsetHeight || PictureHeight);
}

function loadPTZBars(width, height) {
  if (!PTZEnabled) return;
  var tilt = document.getElementById("tiltbar");
  var pan = document.getElementById("panbar");
  if (tilt) tilt.src = "/ptz/gradiant.gif?orientation=1&size=" + height;
  if (pan) pan.src = "/ptz/gradiant.gif?orientation=0&size=" + width;
}

function panClick(event) {
  var bar = event.currentTarget;
  var pan = Math.floor(event.offsetX * 360 / Math.max(1, bar.width - 1)) - 180;
  ptzRequest("move=to&pan=" + pan);
}

function tiltClick(event) {
  var bar = event.currentTarget;
  var tilt = 180 - Math.floor(event.offsetY * 360 / Math.max(1, bar.height));
  ptzRequest("move=to&tilt=" + tilt);
}

// The control key moves 1 degree, the shift key 25, else 5.
function ptzMove(direction, event) {
  var angle = event && event.ctrlKey ? 1 : event && event.shiftKey ? 25 : 5;
  ptzRequest("move=" + direction + "&angle=" + angle);
}

function ptzHome() {
  ptzRequest("move=home");
}

function ptzZoom(direction) {
  ptzRequest("zoom=" + direction);
}

ViewMode = chooseViewMode();
QualityIndex = chooseQualityIndex();
document.addEventListener("DOMContentLoaded", placePicture);
window.addEventListener("load", function () {
  livePageLoaded = true;
  startWhenReady();
});
