// The web backend's permanent storage: localStorage, one key per record (browser_storage.cpp).
// Private browsing and full storage make these throw; the reason goes back as text.

mergeInto(LibraryManager.library, {
  $EscapeStrings: {
    // A malloc'd UTF-8 copy of text, freed by the C++ side.
    toC: function(text) {
      var size = lengthBytesUTF8(text) + 1;
      var p = _malloc(size);
      stringToUTF8(text, p, size);
      return p;
    },
    reason: function(error) {
      return String((error && (error.name ? error.name + ': ' + error.message : error.message)) || error);
    }
  },
  $EscapeStrings__deps: ['malloc'],

  escape_web_storage_get__deps: ['$EscapeStrings'],
  escape_web_storage_get: function(keyPtr, statusPtr) {
    try {
      var value = window.localStorage.getItem(UTF8ToString(keyPtr));
      HEAP32[statusPtr >> 2] = value === null ? 0 : 1;
      return value === null ? 0 : EscapeStrings.toC(value);
    } catch (error) {
      HEAP32[statusPtr >> 2] = 2;
      return EscapeStrings.toC(EscapeStrings.reason(error));
    }
  },

  escape_web_storage_set__deps: ['$EscapeStrings'],
  escape_web_storage_set: function(keyPtr, valuePtr) {
    try {
      window.localStorage.setItem(UTF8ToString(keyPtr), UTF8ToString(valuePtr));
      return 0;
    } catch (error) {
      return EscapeStrings.toC(EscapeStrings.reason(error));
    }
  }
});
