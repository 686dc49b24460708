/* The C exports of the libraries, from C: this file is compiled as C, includes
 * every public header that declares C exports and calls one function of each
 * library. It answers 0 when every call gave the value worked out by hand. */
#include <stdio.h>
#include <string.h>

#include "cindrel/cindrel.h"
#include "cindrel/reader.h"
#include "engine/entry.h"
#include "extora/extora.h"
#include "extora/geometry.h"
#include "extora/library.h"
#include "extora/relations.h"
#include "extora/symbol_lists.h"
#include "extora/writer.h"
#include "formulon/formulon.h"
#include "formvane/formvane.h"
#include "keyloom/keyloom.h"
#include "runnagate/runnagate.h"
#include "vaultry/vaultry.h"
#include "yieldset/yieldset.h"

static int failures = 0;

static void expect(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

int main(void) {
    /* keyloom: no dictionary is loaded, so there are no commands. */
    expect(KLOOMGetNumCommands() == 0, "KLOOMGetNumCommands without a dictionary");
    {
        VetraInfo info;
        memset(&info, 0, sizeof info);
        expect(sizeof info.commandIndex == sizeof(int), "VetraInfo is a C struct");
    }

    /* extora: a whole number with blanks around it parses; junk does not. */
    {
        long value = -1;
        expect(Extora_StringToLongChecked("  42 ", &value) == 1 && value == 42, "Extora_StringToLongChecked(42)");
        expect(Extora_StringToLongChecked("4x2", &value) == 0 && value == 0, "Extora_StringToLongChecked(junk)");
    }
    /* extora's C form of a text output: no symbol table is loaded, so no text;
     * the buffer is left alone. */
    {
        char buffer[8] = "keep";
        expect(Extora_GetSymbolStringToBuffer(1, 1, buffer, (int)sizeof buffer) == 0 && strcmp(buffer, "keep") == 0,
               "Extora_GetSymbolStringToBuffer without a table");
    }

    /* cindrel: no model is loaded, so no errors are recorded. */
    expect(VetraExpGetNumVetraErrors() == 0, "VetraExpGetNumVetraErrors without a model");

    /* yieldset: 17 December 2026 is a Thursday, day 5 counting Sunday as 1;
     * it is day 334 + 17 = 351 of its year. */
    expect(KvR_GetDayOfWeek(2026, 12, 17, 1) == 5, "KvR_GetDayOfWeek(2026-12-17)");
    expect(KvR_MakeJulian(2026, 12, 17, 1) == 351, "KvR_MakeJulian(2026-12-17)");

    /* formulon: 1 + 2 * 3 parses and evaluates to 7. */
    {
        ExpParsedList* list = NULL;
        ExpError error;
        ExpNode result;
        memset(&error, 0, sizeof error);
        memset(&result, 0, sizeof result);
        result.type = EXP_NODE_NUMBER;
        ExpParse("1 + 2 * 3", &list, NULL, &error);
        expect(error.code == EXP_OK && ParsedListCount(&list) == 5, "ExpParse(1 + 2 * 3)");
        ExpEvaluate(&list, NULL, NULL, NULL, &result, &error);
        expect(error.code == EXP_OK && result.type == EXP_NODE_NUMBER && result.value.number == 7.0,
               "ExpEvaluate(1 + 2 * 3)");
        ExpDeleteParsed(&list);
        expect(list == NULL, "ExpDeleteParsed");
    }

    if (failures == 0) printf("C exports called from C: all answers as expected\n");
    /* formvane: nothing loaded, so no command has a dialog; the first
     * icon-button bitmap is a BMP file, identifier 2498 is unused. */
    {
        int tab = 5;
        const unsigned char* bytes = NULL;
        int size = 0;
        CSKDlgWin* win = NULL;
        expect(Formvane_GetPropertiesDialogID(&tab, 1) == 0 && tab == 0, "Formvane_GetPropertiesDialogID");
        expect(Formvane_GetDialogWindow(&win, 1000) == 0 && win == NULL, "Formvane_GetDialogWindow");
        expect(Formvane_GetBitmap(2423, &bytes, &size) == 1 && bytes[0] == 'B' && size > 118, "Formvane_GetBitmap");
        expect(Formvane_GetBitmap(2498, &bytes, &size) == 0 && bytes == NULL, "Formvane_GetBitmap unused id");
    }
    return failures == 0 ? 0 : 1;
}
