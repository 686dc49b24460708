/*
 * Fills a combo with the components of the parent types found for a command, keeps each one's
 * reference index as item data, and returns false for a null combo or an empty list.
 */
#include "shell/parent_combo.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"

#include <QComboBox>

namespace shell {

bool FillParentComponentCombo(QComboBox* combo, int command) {
    if (!combo) return false;
    combo->clear();
    if (command > 0) {
        int parents[5] = {};
        const int n = KLOOM_LoadParentComponentTypes(command, parents, 5);
        const int active = n > 0 ? GetActiveVetraReference(parents[0]) : 0;
        int select = 0;
        // n may be larger than the array of 5, so both limits are checked.
        for (int p = 0; p < n && p < 5; ++p) {
            const int count = VetraExpGetCommandNumOccurences(parents[p]);
            for (int i = 0; i < count; ++i) {
                const int reference = CindrelGetReferenceIndex(parents[p], i, 0);
                const char* name = Extora_GetComponentName(parents[p], reference);
                if (reference == active && active > 0) select = combo->count();
                combo->addItem(QString::fromUtf8(name ? name : ""), reference);
            }
        }
        // select is still 0, the first item, when no reference matched.
        if (combo->count() > 0) combo->setCurrentIndex(select);
    }
    if (combo->count() == 0) {
        combo->setEnabled(false);
        return false;
    }
    return true;
}

}  // namespace shell
