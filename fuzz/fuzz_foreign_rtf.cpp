// SPDX-License-Identifier: MIT
// libFuzzer target for Append onto Rich Text that another program copied:
// the input is the clipboard's earlier Rich Text. Whatever it holds, the
// Append's result must be one balanced document (built on the input, or
// the article alone), and nothing may read outside the clipboard's block
// (ASan). Run: make fuzz (scripts/fuzz), or
//   build-fuzz/fuzz/fuzz_foreign_rtf fuzz/corpus/foreign_rtf
#include <cstdlib>
#include <cstring>

#include "clipboard/export.h"
#include "clipboard/rtfgroup.h"
#include "platform/api/windows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const UINT format = RegisterClipboardFormatW(u"Rich Text Format");
    if (!OpenClipboard(nullptr)) return 0;
    EmptyClipboard();
    // The block has exactly the input's size: no terminator unless the
    // input carries one.
    void* block = LocalAlloc(LMEM_MOVEABLE, size ? size : 1);
    if (block) {
        if (size) memcpy(block, data, size);
        if (!SetClipboardData(format, block)) LocalFree(block);
    }
    CloseClipboard();

    PutRtfOnClipboard(u"\u05d0\u05d1 {text} \\ end", 1);
    size_t length = 0;
    char* result = static_cast<char*>(ReadClipboardCopy(format, &length));
    if (!result || !IsOneRichTextGroup(result, length)) abort();
    free(result);
    return 0;
}
