// The web playback page: the stream viewer (or, in script mode, one still at a time) for one
// session, the timeline and the buttons. The page defines SessionID, SessionKey, DisableStream,
// PictureWidth and PictureHeight, then calls startPlayback().
var kQualities = [0, 70, 48, 20, 8];
var kScriptPauses = [1, 1, 80, 420, 840];
var StreamMode = false;
var viewer = null;
var shownFrameIndex = 0;
var releaseKey = 0;
var loading = false;
var timelineShown = false;  // the day's timeline, once its first still has come
var zoomLevel = 0;
var scriptPicture = null;
var scriptPlaying = 0;  // 0 stopped, 1 forwards, -1 backwards
var scriptTimer = null;
var scriptReloading = false;
var speedIndex = 2;

function sessionQuery() {
  return "ID=" + SessionID + "&Key=" + SessionKey + "&uniq=" + new Date().getTime();
}

function hasStreamingFetch() {
  return typeof window.fetch === "function" && typeof window.ReadableStream === "function" &&
         typeof window.AbortController === "function" && typeof window.VorlaneViewer === "function";
}

function twoDigits(value) {
  value = String(value);
  return value.length < 2 ? "0" + value : value;
}

function showTime(hhnnss) {
  document.getElementById("hour").value = hhnnss.substr(0, 2);
  document.getElementById("minute").value = hhnnss.substr(2, 2);
  document.getElementById("stilltime").textContent =
      hhnnss.substr(0, 2) + ":" + hhnnss.substr(2, 2) + ":" + hhnnss.substr(4, 2);
}

function refreshTimeline(blank) {
  document.getElementById("timeline").src = "timeline.cgi?" + (blank ? "blank&" : "") + sessionQuery();
}

// Stream mode: each part's headers tell what it shows.
function notifyPartHeaders(lines) {
  var fields = {};
  for (var i = 0; i < lines.length; i++) {
    var colon = lines[i].indexOf(":");
    if (colon > 0) fields[lines[i].substr(0, colon).toLowerCase()] = lines[i].substr(colon + 1).trim();
  }
  var type = fields["frame-type"];
  if (type === "Loading") {
    loading = true;
  } else if (type === "Image") {
    if (loading || !timelineShown) notifyLoaded();
    loading = false;
    shownFrameIndex = parseInt(fields["frame-index"], 10) || 0;
    if (fields["frame-time"]) showTime(fields["frame-time"]);
  } else if (type === "AtEnd") {
    if (loading) notifyLoaded();
    loading = false;
  }
}

function notifyLoaded() {
  timelineShown = true;
  refreshTimeline(false);
}
function notifyResChange() {}
function notifyAppletInit() {}

function sendAction(action, extra) {
  releaseKey += 1;
  var request = new Image();
  request.src = "action.cgi?action=" + action + (extra || "") + "&FrameIndex=" + shownFrameIndex +
                "&ReleaseKey=" + releaseKey + "&" + sessionQuery();
}

// Script mode: one still at a time.
function showScriptStill(address) {
  scriptPicture.src = address + (address.indexOf("?") < 0 ? "?" : "&") + sessionQuery();
}

function scriptStep(action, count) {
  showScriptStill("image.cgi?action=" + action + (count ? "&count=" + count : ""));
}

function scriptPictureLoaded() {
  if (scriptPlaying === 0) return;
  scriptTimer = setTimeout(function () {
    scriptTimer = null;
    if (scriptPlaying === 0) return;
    scriptStep(scriptPlaying > 0 ? "next" : "previous", speedIndex === 0 ? 2 : 1);
  }, kScriptPauses[speedIndex]);
}

function scriptStop() {
  scriptPlaying = 0;
  if (scriptTimer) clearTimeout(scriptTimer);
  scriptTimer = null;
}

function startPlayback() {
  StreamMode = (parseInt(DisableStream, 10) || 0) === 0 && hasStreamingFetch();
  document.getElementById("displayview").value = StreamMode ? "0" : "1";
  var holder = document.getElementById("pictureholder");
  refreshTimeline(true);
  if (StreamMode) {
    viewer = new VorlaneViewer(holder, {
      StreamSource: "stream.cgi?" + sessionQuery(), StreamX: PictureWidth, StreamY: PictureHeight,
      InitMaxX: 0, InitMaxY: 0, AutoStart: 1, PlaybackStream: 1, authstring: ""
    });
    return;
  }
  scriptPicture = document.createElement("img");
  scriptPicture.id = "scriptpicture";
  scriptPicture.alt = "";
  scriptPicture.width = PictureWidth;
  scriptPicture.height = PictureHeight;
  scriptPicture.onload = scriptPictureLoaded;
  holder.textContent = "";
  holder.appendChild(scriptPicture);
  showScriptStill("postreload.cgi");
  setTimeout(function () { refreshTimeline(false); }, 1500);
}

function changeDisplayView(value) {
  window.location.href = "index.htm?ID=" + SessionID + "&Key=" + SessionKey + "&disablejava=" + value;
}

function firstStill() { if (StreamMode) sendAction("first"); else { scriptStop(); scriptStep("first"); } }
function lastStill() { if (StreamMode) sendAction("last"); else { scriptStop(); scriptStep("last"); } }
function nextStill() { if (StreamMode) sendAction("next"); else { scriptStop(); scriptStep("next", 1); } }
function previousStill() { if (StreamMode) sendAction("previous"); else { scriptStop(); scriptStep("previous", 1); } }
function stopPlaying() { if (StreamMode) sendAction("stop"); else scriptStop(); }

function playForwards() {
  if (StreamMode) { sendAction("play"); return; }
  scriptStop();
  scriptPlaying = 1;
  scriptStep("next", speedIndex === 0 ? 2 : 1);
}

function playBackwards() {
  if (StreamMode) { sendAction("bplay"); return; }
  scriptStop();
  scriptPlaying = -1;
  scriptStep("previous", speedIndex === 0 ? 2 : 1);
}

function changeSpeed(index) {
  speedIndex = index;
  if (StreamMode) sendAction("speed", "&speed=" + index);
}

function changeQuality(index) {
  if (StreamMode) sendAction("quality", "&quality=" + kQualities[index]);
  else showScriptStill("image.cgi?quality=" + kQualities[index]);
}

function gotoMinute(minute) {
  if (StreamMode) sendAction("specframe", "&timecode=" + minute);
  else { scriptStop(); showScriptStill("specframe.cgi?timecode=" + minute); }
}

function gotoTime() {
  var hour = parseInt(document.getElementById("hour").value, 10) || 0;
  var minute = parseInt(document.getElementById("minute").value, 10) || 0;
  gotoMinute(Math.min(1439, Math.max(0, hour * 60 + minute)));
}

function timelineClick(event) {
  var picture = document.getElementById("timeline");
  var x = event.clientX - picture.getBoundingClientRect().left;
  var minute = Math.floor((x - 2) * 1440 / (picture.width - 4));
  gotoMinute(Math.min(1439, Math.max(0, minute)));
}

function reloadDay() {
  var date = "&day=" + document.getElementById("day").value + "&month=" + document.getElementById("month").value +
             "&year=" + document.getElementById("year").value;
  document.getElementById("hour").value = "00";
  document.getElementById("minute").value = "00";
  if (StreamMode) {
    loading = true;
    sendAction("load", date + "&force=yes");
    return;
  }
  if (scriptReloading) { alert("The web playback is already reloading."); return; }
  scriptReloading = true;
  scriptStop();
  showScriptStill("load.cgi?force=yes" + date);
  setTimeout(function () {
    scriptReloading = false;
    showScriptStill("postreload.cgi");
    refreshTimeline(false);
  }, 1500);
}

function applyZoom() {
  if (StreamMode) return;
  var factor = Math.pow(2, zoomLevel);
  scriptPicture.width = Math.round(PictureWidth * factor);
  scriptPicture.height = Math.round(PictureHeight * factor);
}

function zoomIn() {
  if (zoomLevel >= 2) return;
  zoomLevel += 1;
  if (StreamMode) viewer.zoom(0); else applyZoom();
}

function zoomOut() {
  if (zoomLevel <= -3) return;
  zoomLevel -= 1;
  if (StreamMode) viewer.zoom(2); else applyZoom();
}

function zoomNone() {
  zoomLevel = 0;
  if (StreamMode) viewer.zoom(1); else applyZoom();
}

function showInfo() {
  if (!StreamMode && scriptPlaying !== 0) {
    alert("Cannot show info while playing. Please stop the playback first.");
    return;
  }
  window.open("info.cgi?" + sessionQuery(), "stillinfo", "width=352,height=196");
}

function showNative() {
  if (!StreamMode && scriptPlaying !== 0) {
    alert("Cannot show the original image while playing. Please stop the playback first.");
    return;
  }
  window.open("image.cgi?action=native&" + sessionQuery(), "stillnative");
}
