/*
 * Carries files out of and into the page through JavaScript functions built in with EM_JS. A file
 * going out is copied into a Blob and shared or downloaded by one call. A file coming in takes
 * two: Pick opens the chooser and returns at once, the page later writes the chosen bytes to the
 * memory file system and notes them in Module.blPicked, and TakePicked collects that note once.
 */
#include "platform/web/BrowserUserFiles.h"

#include <cstdio>
#include <cstdlib>

#include <emscripten.h>

// clang-format off
EM_JS(int, bl_hand_over, (const char* name, const char* type, const char* bytes, int length), {
    const fileName = UTF8ToString(name);
    const mediaType = UTF8ToString(type);
    const blob = new Blob([HEAPU8.slice(bytes, bytes + length)], {type: mediaType});
    const download = () => {
        const url = URL.createObjectURL(blob);
        const link = document.createElement("a");
        link.href = url;
        link.download = fileName;
        link.style.display = "none";
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(url), 60000);
    };
    try {
        if (navigator.share && navigator.canShare) {
            // A browser may share text and links but no files, so canShare is asked with the real
            // file before the sheet is opened.
            const file = new File([blob], fileName, {type: mediaType});
            if (navigator.canShare({files: [file]})) {
                // Dismissing the sheet is the user's answer; a refusal (no tap just before) is not.
                navigator.share({files: [file], title: fileName}).catch(e => { if (e.name !== "AbortError") download(); });
                // This returns while the sheet is still open: share() only gives a promise.
                return 2;
            }
        }
        download();
        return 1;
    } catch (e) {
        console.warn("brisklantern: cannot hand over " + fileName, e);
        return 0;
    }
});
// Each pick is stored under a running number, /tmp/picked/1, then /tmp/picked/2, so the user's
// file name never becomes part of a path.
EM_JS(void, bl_pick_file, (const char* accept), {
    const input = document.createElement("input");
    input.type = "file";
    input.accept = UTF8ToString(accept);
    input.style.display = "none";
    input.addEventListener("change", () => {
        const file = input.files && input.files[0];
        input.remove();
        if (!file) return;
        file.arrayBuffer().then(buffer => {
            const folder = "/tmp/picked";
            if (!FS.analyzePath(folder).exists) FS.mkdirTree(folder);
            Module.blPickCount = (Module.blPickCount || 0) + 1;
            const path = folder + "/" + Module.blPickCount;
            FS.writeFile(path, new Uint8Array(buffer));
            Module.blPicked = {path: path, name: file.name};
        }, e => console.warn("brisklantern: cannot read " + file.name, e));
    });
    document.body.appendChild(input);
    input.click();
});
// Path and name travel as one malloc'ed string, which the caller frees. The path goes first
// because it holds no newline.
EM_JS(char*, bl_take_picked, (), {
    const picked = Module.blPicked;
    if (!picked) return 0;
    Module.blPicked = null;
    const text = picked.path + "\n" + picked.name;
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// clang-format on

UserFiles::HandedOver BrowserUserFiles::HandOver(const std::string& name, const std::string& mediaType,
                                                 const std::string& bytes) {
    // The bytes go with their length, since a file may contain zeros that would end a C string.
    switch (bl_hand_over(name.c_str(), mediaType.c_str(), bytes.data(), static_cast<int>(bytes.size()))) {
    case 1:
        return HandedOver::Downloaded;
    case 2:
        return HandedOver::Shared;
    default:
        return HandedOver::Failed;
    }
}

void BrowserUserFiles::Pick(const std::string& accept) {
    bl_pick_file(accept.c_str());
}

std::optional<UserFiles::Picked> BrowserUserFiles::TakePicked() {
    char* text = bl_take_picked();
    if (!text) return std::nullopt;
    const std::string answer(text);
    std::free(text);
    // Only the first newline splits: "/tmp/picked/2\nlog.zip" splits at 13.
    const size_t split = answer.find('\n');
    if (split == std::string::npos) return std::nullopt;
    // The one picked before is done with: it was restored, or refused.
    if (!lastPicked_.empty()) std::remove(lastPicked_.c_str());
    // The file stays readable until the next successful TakePicked removes it.
    lastPicked_ = answer.substr(0, split);
    return Picked{lastPicked_, answer.substr(split + 1)};
}
