// Cookies of the live pages: read one by name, write one for 28 days on the whole site.

// The unescaped value of the cookie, or null when there is none.
function getCookie(name) {
  var pairs = document.cookie ? document.cookie.split(";") : [];
  for (var i = 0; i < pairs.length; i++) {
    var pair = pairs[i].replace(/^\s+/, "");
    var equals = pair.indexOf("=");
    if (equals < 0) continue;
    if (pair.substring(0, equals) === name) {
      try {
        return decodeURIComponent(pair.substring(equals + 1));
      } catch (e) {
        return null;
      }
    }
  }
  return null;
}

// Stores the value escaped, with path "/"; an empty value is not written.
function setCookie(name, value) {
  if (value === null || value === undefined || String(value) === "") return;
  var expires = new Date(new Date().getTime() + 28 * 24 * 60 * 60 * 1000);
  document.cookie = name + "=" + encodeURIComponent(String(value)) + "; expires=" + expires.toUTCString() + "; path=/";
}
