// The ads on the canvas (canvas.js): marked placeholders where the game's ad service stands its
// views, and the interstitial's close button, each from a bitmap of its size.

mergeInto(LibraryManager.library, {
  $EscapeAds: {
    // An ad placeholder, from a bitmap of its size made between frames (it comes a frame after
    // its box does, as an ad that loads does).
    drawAd: function(ctx, kind, x, y, w, h, box) {
      var pw = Math.max(1, Math.min(4096, Math.ceil(w))), ph = Math.max(1, Math.min(4096, Math.ceil(h)));
      var key = 'ad|' + kind + '|' + pw + 'x' + ph;
      if (!EscapeBitmaps.rasters.has(key)) {
        EscapeBitmaps.later(key, function() {
          EscapeBitmaps.raster(key, pw, ph, function(c) { EscapeAds.paintAd(c, kind, 0, 0, pw, ph); });
        });
        EscapeRegions.deferred(box);
        return;
      }
      ctx.drawImage(EscapeBitmaps.drawable(EscapeBitmaps.raster(key, 0, 0, null)), x, y, w, h);
    },

    paintAd: function(ctx, kind, x, y, w, h) {
      var unit = Math.max(1, Math.min(w, h));
      ctx.save();
      if (kind === 3) {  // the interstitial's close button
        ctx.fillStyle = 'rgba(255,255,255,0.92)';
        ctx.beginPath();
        ctx.arc(x + w / 2, y + h / 2, w / 2, 0, Math.PI * 2);
        ctx.fill();
        ctx.strokeStyle = '#222';
        ctx.lineWidth = Math.max(2, w / 12);
        ctx.lineCap = 'round';
        ctx.beginPath();
        ctx.moveTo(x + w * 0.32, y + h * 0.32); ctx.lineTo(x + w * 0.68, y + h * 0.68);
        ctx.moveTo(x + w * 0.68, y + h * 0.32); ctx.lineTo(x + w * 0.32, y + h * 0.68);
        ctx.stroke();
        ctx.restore();
        return;
      }
      ctx.fillStyle = kind === 2 ? 'rgba(30,32,44,0.96)' : '#e9e9ee';
      ctx.fillRect(x, y, w, h);
      ctx.strokeStyle = kind === 2 ? '#8a8fa8' : '#9a9aa6';
      ctx.lineWidth = Math.max(1, unit / 40);
      ctx.setLineDash([unit / 12, unit / 16]);
      ctx.strokeRect(x + ctx.lineWidth / 2, y + ctx.lineWidth / 2, w - ctx.lineWidth, h - ctx.lineWidth);
      ctx.setLineDash([]);
      ctx.fillStyle = kind === 2 ? '#c8cbe0' : '#6a6a78';
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      var label = ['広告 (バナー)', '広告', '広告 (全画面)'][kind] || '広告';
      var px = kind === 0 ? h * 0.4 : Math.min(w, h) * 0.08;
      ctx.font = 'bold ' + px.toFixed(1) + 'px ' + EscapeText.font;
      ctx.fillText(label, x + w / 2, y + h / 2);
      ctx.restore();
    }
  }
});
