#pragma once
// The page's half of the web backend, as C++ sees it: the functions of backends/web/*.js that
// the browser_*.cpp files call. Strings cross as UTF-8; a returned char* was made with malloc
// and is freed by the caller (nullptr: none). Only browser_*.cpp include this.
#include <cstdint>

extern "C" {

// ---- canvas.js: drawing
// Draws the packed frame (frame_packer.h) of count words at words; the page keeps what it needs.
void escape_web_present(const std::uint32_t* words, int count);
// Drops the pictures and tinted copies that the last frame drawn did not use.
void escape_web_canvas_release();
// The width in CSS pixels of bytes of UTF-8 at run in the font the page is laying out a text in
// (asked by escape_web_break_lines, browser_canvas.cpp, while the page lays out a text).
float escape_web_measure_text(const char* run, int bytes);

// ---- fetch.js: GET through fetch()
// Starts a GET of url that gives up past maxBytes of body or without response headers after
// connectTimeoutMs. Returns its number for the calls below.
int escape_web_fetch_start(const char* url, int maxBytes, int connectTimeoutMs);
// The state of request id: 0 in flight, 1 done with a body, 2 an HTTP status of 400 or more,
// 3 body too large, 4 the network failed, 5 no response in time. out receives the HTTP status,
// the body bytes received and the expected total (0 when unknown).
int escape_web_fetch_poll(int id, int* out3);
// The final URL after redirects (states 1 and 2) or the browser's reason (state 4).
char* escape_web_fetch_message(int id);
// When the answer of request id is the copy the service worker keeps because the network could
// not be reached: when that copy was stored (an ISO 8601 time); else nullptr.
char* escape_web_fetch_stored(int id);
// Copies the body of a finished request (state 1) to dst, which holds size bytes.
void escape_web_fetch_body(int id, std::uint8_t* dst, int size);
// Stops request id if it is in flight and forgets it.
void escape_web_fetch_release(int id);

// ---- site.js: the pictures fetched ahead, the service worker
// The loading screen is up: the pictures of the title and the fade are fetched while it waits.
void escape_web_site_loading();
// The title is up and the page idle: the pictures of every popup and of the stage select are
// fetched and decoded, and the service worker keeps the whole game for offline play.
void escape_web_site_title_up();

// ---- audio.js: WebAudio, one voice per source
void escape_web_audio_play(int source, const char* url, int loop, float volume, float pitch);
void escape_web_audio_stop(int source);
void escape_web_audio_set_volume(int source, float volume);
void escape_web_audio_set_pitch(int source, float pitch);
// 1 while source's clip is loading or sounding.
int escape_web_audio_playing(int source);

// ---- storage.js: localStorage
// The text under key; status receives 0 (none, returns nullptr), 1 (found) or 2 (storage cannot
// be read: returns the reason).
char* escape_web_storage_get(const char* key, int* status);
// Stores value under key; nullptr on success, else the reason.
char* escape_web_storage_set(const char* key, const char* value);

// ---- page.js: the page around the game
// Installs the page's event handlers for app (the WebApp that the exported escape_web_* functions
// take) and the window.escape test hook, and starts the frames: from then on the page calls
// escape_web_frame when the last one asked, and escape_web_resize when the page's size changes.
void escape_web_page_attach(void* app);
// out receives the window's width and height in CSS pixels and the device pixel ratio (the size
// the game starts with).
void escape_web_page_metrics(float* out3);
// location.host of the page ("127.0.0.1:8642").
char* escape_web_page_host();
// The page's scheme, "http" or "https" (malloc'd; the caller frees it).
char* escape_web_page_scheme();
// The address the page's relative URLs start from ("http://127.0.0.1:8642/").
char* escape_web_page_base();
// 1 when the browser believes it is online.
int escape_web_page_online();
// Opens url in a new tab without giving it this page (noopener); 0 when the browser refused.
int escape_web_page_open(const char* url);
// The share sheet (Web Share API), else the clipboard with a notice. image: size bytes of a
// picture named name, or size 0.
void escape_web_page_share(const char* text, const char* link, const std::uint8_t* image, int size, const char* name);
// Shows the closing screen and silences the page; the game has ended.
void escape_web_page_closed();

// ---- recording.js: sessions recorded and replayed
// What the page's address asks for: 0 the player's game, 1 recorded (?record), 2 a recording
// replayed (?replay=URL).
int escape_web_recording_mode();
// For app: shows the save button of a recording page, or fetches the recording to replay and
// hands it to escape_web_replay_text.
void escape_web_recording_attach(void* app);
}
