// Sounds travel to the page compressed: the web build ships every sound but
// the shortest as MP3 beside the WAVs (scripts/web-build.sh). Before main() runs, every "*.mp3" of the
// assets' Sound folder is decoded by the browser's own decoder, at the mixer's
// rate, and written back into the page's file system as the 16-bit PCM WAV the
// engine reads (platform/audio/wav.cpp); the MP3 is removed.
(function () {
  var kFolder = '/assets/Sound', kRate = 44100;
  if (!Module['preRun']) Module['preRun'] = [];
  else if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];

  function wav(buffer) {
    var channels = buffer.numberOfChannels, frames = buffer.length;
    var out = new DataView(new ArrayBuffer(44 + frames * channels * 2));
    function text(at, s) { for (var i = 0; i < s.length; ++i) out.setUint8(at + i, s.charCodeAt(i)); }
    text(0, 'RIFF'); out.setUint32(4, 36 + frames * channels * 2, true); text(8, 'WAVE');
    text(12, 'fmt '); out.setUint32(16, 16, true); out.setUint16(20, 1, true); out.setUint16(22, channels, true);
    out.setUint32(24, kRate, true); out.setUint32(28, kRate * channels * 2, true);
    out.setUint16(32, channels * 2, true); out.setUint16(34, 16, true);
    text(36, 'data'); out.setUint32(40, frames * channels * 2, true);
    var data = [];
    for (var c = 0; c < channels; ++c) data.push(buffer.getChannelData(c));
    for (var i = 0, at = 44; i < frames; ++i)
      for (var c2 = 0; c2 < channels; ++c2, at += 2) {
        var v = Math.max(-1, Math.min(1, data[c2][i]));
        out.setInt16(at, v < 0 ? v * 32768 : v * 32767, true);
      }
    return new Uint8Array(out.buffer);
  }

  function decodeAll() {
    var names;
    try {
      names = FS.readdir(kFolder).filter(function (n) { return /\.mp3$/.test(n); });
    } catch (e) {
      return;
    }
    var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    if (!names.length || !Offline) return;
    names.forEach(function (name) {
      var path = kFolder + '/' + name;
      addRunDependency('sg-sound ' + name);
      var bytes = FS.readFile(path);
      var finish = function () { FS.unlink(path); removeRunDependency('sg-sound ' + name); };
      var ctx = new Offline(1, 1, kRate);
      ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length), function (buffer) {
        FS.writeFile(path.replace(/\.mp3$/, '.wav'), wav(buffer));
        finish();
      }, function (e) {
        console.error('[error] Sound/' + name + ': the browser cannot decode it (' + e + ')');
        finish();
      });
    });
  }

  // The assets' package (game.data.js) fills the file system when its download
  // arrives, then lets the start go on: the sounds are decoded in between.
  Module['preRun'].push(function () {
    var release = Module['removeRunDependency'];
    Module['removeRunDependency'] = function (id) {
      if (typeof id === 'string' && id.indexOf('datafile_') === 0) decodeAll();
      release(id);
    };
  });
})();
