// The frame's services after an edit and around creation: the error box and
// its answers, the confirmation of several modifications, the refresh, the
// link-break and type-change checks, prerequisites and the part-way failure.
#include "orlimo/orlimo.h"
#include "editing_fixture.h"

#include "shell/app_context.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

using edtest::EditingTest;

// Adds nothing to the inherited fixture, whose members carry the tests. Answers for expected
// message boxes are put in answers beforehand, the boxes shown are read back from boxes, dialogs
// are driven by handlers queued with Script, and the frame's actions are read as strings from
// steps.
class Services : public EditingTest {};

TEST_F(Services, AnEditWithoutErrorsStandsAndMarksTheProject) {
    const int s = NewComponent("SPACE", "South");
    // Creating the component may leave records of its own; the reset makes the AREA value below
    // the edit under test.
    VetraExpResetModStruct();
    ASSERT_TRUE(SetFloat("SPACE", "AREA", 250.0f, s));
    // Cleared just before the call, so the flag found set at the end comes from ProcessVetraMods
    // and not from the creation.
    document->SetModifiedFlag(false);
    EXPECT_TRUE(mainFrame->ProcessVetraMods(nullptr, true));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(document->IsModified());
}

TEST_F(Services, AnErrorBoxOkRefusesAndCancelKeeps) {
    // The first South is valid. The second creation returns 0 and leaves the error that both rows
    // below run into.
    NewComponent("SPACE", "South");
    // A second component of the same name: the model reports an error.
    EXPECT_EQ(CindrelCreateObject(Cmd("SPACE"), 0, "South"), 0);
    ASSERT_GT(VetraExpGetNumVetraErrors(), 0);
    struct Row {
        int answer;
        // The expected return of ProcessVetraMods and also the expected modified flag: a refused
        // edit must not mark the project.
        bool stands;
    } rows[] = {{platform::IDOK, false}, {platform::IDCANCEL, true}};
    for (const Row& r : rows) {
        boxes.clear();
        answers = {r.answer};
        document->SetModifiedFlag(false);
        // Read again for each row and before the call, because the box quotes the count as it
        // stands then, and the first row's undo lies between the two readings.
        const std::string count = std::to_string(VetraExpGetNumVetraErrors());
        EXPECT_EQ(mainFrame->ProcessVetraMods(nullptr, true), r.stands);
        ASSERT_EQ(boxes.size(), 1u);
        const std::string& t = boxes[0].text;
        // A find result of 0 means the text starts with this head, the error count sitting between
        // strings 10 and 11.
        EXPECT_EQ(t.find(UI(10, 10) + count + UI(10, 11)), 0u) << t << "|" << count;
        EXPECT_NE(t.find("already used"), std::string::npos) << t;
        // Compares the tail of the text: the last characters, as many as string 100 has, must be
        // that string.
        EXPECT_EQ(t.substr(t.size() - UI(10, 100).size()), UI(10, 100));
        // Looks at the string itself, so the match above cannot pass on an empty or unrelated
        // text. It also explains the rows: OK undoes, Cancel keeps.
        EXPECT_NE(UI(10, 100).find("OK to undo"), std::string::npos);
        EXPECT_EQ(document->IsModified(), r.stands);
    }
}

TEST_F(Services, SeveralModificationsAreConfirmedOnlyWhenAsked) {
    const int s = NewComponent("SPACE", "South");
    // Turns the confirmation on. The single-modification row shows that even then one change
    // passes without a question.
    util::WriteINIInt("preferences", "ConfirmVetraMods", 1, -1);
    editing::g_bUserEdit = 1;
    struct Row {
        int mods;
        int answer;
        // asked tells whether the question must appear, stands whether the edit is kept. In the
        // first row the answer 0 is a filler, since no box is expected to use it.
        bool asked, stands;
    } rows[] = {{1, 0, false, true}, {2, platform::IDCANCEL, true, false}, {2, platform::IDOK, true, true}};
    for (const Row& r : rows) {
        // Without a reset per row the records would add up, and the counts would no longer be the
        // 1, 2 and 2 that the rows describe.
        VetraExpResetModStruct();
        boxes.clear();
        answers = {r.answer};
        SetFloat("SPACE", "AREA", 300.0f, s);
        if (r.mods > 1) SetFloat("SPACE", "HEIGHT", 12.0f, s);
        EXPECT_EQ(mainFrame->ProcessVetraMods(nullptr, true), r.stands) << r.mods;
        EXPECT_EQ(BoxWith(UI(10, 12) + UI(10, 13)), r.asked) << r.mods << (boxes.empty() ? "" : boxes[0].text);
        // The caption is read just for rows that expect a box, as boxes may be empty otherwise.
        if (r.asked) EXPECT_EQ(boxes[0].caption, UI(10, 55));
    }
}

TEST_F(Services, AKeywordEditRefreshesTheScreensWithoutTouchingTheTree) {
    const int s = NewComponent("SPACE", "South");
    sctest::DataHost open;
    // Registers the host among the open data dialogs, which is how the refresh reaches it; the
    // messages it gets are kept in received.
    screens::OpenDataDialogs().push_back(&open);
    VetraExpResetModStruct();
    SetFloat("SPACE", "AREA", 250.0f, s);
    // The first argument reports a geometry change and the second forces the tree. With both
    // false, the recorded modifications alone decide what is refreshed.
    mainFrame->RefreshAfterVetraMods(false, false);
    // Lets queued messages arrive before received is counted.
    Pump();
    // Comparing the whole list also proves that no relabel or rebuild step took place.
    EXPECT_EQ(steps, (std::vector<std::string>{"command 32777"}));
    EXPECT_EQ(std::count(open.received.begin(), open.received.end(), util::WM_ZQ_REFRESHDATA), 1);
    // A change of the component itself relabels its item.
    steps.clear();
    VetraExpResetModStruct();
    // The second argument is 0 where a keyword edit carries its keyword's key, and that makes this
    // a change of the component itself.
    VetraExpAddVetraMod(Cmd("SPACE"), 0, 0, s, 5);
    mainFrame->RefreshAfterVetraMods(false, false);
    // The order counts as well: the item is relabelled before the command goes out.
    EXPECT_EQ(steps, (std::vector<std::string>{"relabel " + std::to_string(Cmd("SPACE")) + " " + std::to_string(s),
                                               "command 32777"}));
    // Forcing the tree rebuilds it.
    steps.clear();
    mainFrame->RefreshAfterVetraMods(false, true);
    // The modification from above was not reset, yet the first step is now a rebuild in place of
    // the relabel.
    EXPECT_EQ(steps.front(), "rebuild 0");
}

// After an edit's refresh the project marks its detailed edits (the
// property the wizard's regeneration sets back to its default 0).
TEST_F(Services, AnEditMarksTheProjectsDetailedEdits) {
    const int s = NewComponent("SPACE", "South");
    const int project = ZIV_GetDBComponentID("Project");
    ASSERT_GT(project, 0);
    // The property belongs to a project object, so one is made if the database has none yet.
    if (ZIV_GetNumObjects(project) < 1) ASSERT_NE(ZIV_CreateObject(project, "Proj"), nullptr);
    const long id = ZIV_GetDatabaseID("Project:DetailedModelEdits");
    ASSERT_GT(id, 0);
    // Reads the property into v, in spite of the called function's name. A failed read gives -1,
    // which cannot be mistaken for the 0 or 1 of a real value.
    auto edits = [id] {
        int v = -1;
        return ZIV_SetDataInteger(id, &v, 0) != 0 ? v : -1;
    };
    int status = 0;
    // Puts the property back to its default first, so that the 1 found at the end must come from
    // the refresh.
    ZIV_DefaultProperty(id, &status);
    EXPECT_NE(edits(), 1);
    VetraExpResetModStruct();
    SetFloat("SPACE", "AREA", 250.0f, s);
    mainFrame->RefreshAfterVetraMods(false, false);
    EXPECT_EQ(edits(), 1);
}

TEST_F(Services, APlantEditMarksThePlantChangedAndASpaceEditDoesNot) {
    const int s = NewComponent("SPACE", "South");
    const int b = NewComponent("BOILER", "Boiler");
    struct Row {
        int command, reference;
        bool changed;
    } rows[] = {{Cmd("SPACE"), s, false}, {Cmd("BOILER"), b, true}};
    for (const Row& r : rows) {
        // Reset per row, so neither row can see the flag left by the other.
        document->m_plantChanged = false;
        VetraExpResetModStruct();
        // The record is added by hand and no value in the model changes, so the flag depends on
        // the command in the record alone.
        VetraExpAddVetraMod(r.command, 0, 0, r.reference, 5);
        mainFrame->RefreshAfterVetraMods(false, false);
        EXPECT_EQ(document->m_plantChanged, r.changed) << r.command;
    }
}

TEST_F(Services, FiveThousandModificationsWarnAndStillRefresh) {
    const int s = NewComponent("SPACE", "South");
    VetraExpResetModStruct();
    // The same AREA record is added again and again; it is the number of records that matters
    // here, not their variety.
    for (int i = 0; i < 5000; ++i) VetraExpAddVetraMod(Cmd("SPACE"), Key(Cmd("SPACE"), "AREA"), 0, s, 5);
    mainFrame->RefreshAfterVetraMods(false, false);
    EXPECT_TRUE(BoxWith(UI(10, 56)));
    ASSERT_FALSE(steps.empty());
    // Looks at the last step, so the refresh has to run through to its closing command despite the
    // warning.
    EXPECT_EQ(steps.back(), "command 32777");
}

TEST_F(Services, AGeometryModificationInvalidatesAndReloads) {
    NewComponent("SPACE", "South");
    // Set beforehand, so that a false flag afterwards is the work of the refresh.
    document->m_2DLoaded = document->m_3DLoaded = true;
    VetraExpResetModStruct();
    // The modification list is empty here, so the reaction comes from the first argument alone.
    mainFrame->RefreshAfterVetraMods(true, false);
    EXPECT_FALSE(document->m_3DLoaded);
    EXPECT_NE(std::find(steps.begin(), steps.end(), "redraw geometry"), steps.end());
}

TEST_F(Services, ALinkBreakIsAskedOncePerComponentUntilCleared) {
    // One answer for two calls: the second call must return 1 from the remembered component
    // without showing a box.
    answers = {platform::IDOK};
    EXPECT_EQ(mainFrame->ConfirmLibraryLinkBreak(nullptr, 12), 1);
    EXPECT_EQ(mainFrame->ConfirmLibraryLinkBreak(nullptr, 12), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(10, 103) + UI(10, 104) + UI(10, 105) + UI(10, 106));
    EXPECT_EQ(boxes[0].caption, UI(10, 18));
    // The data screens' list is the frame's.
    EXPECT_EQ(mainFrame->m_libraryLinkAnswers, (std::vector<long>{12}));
    // Forgets component 12, so the next call asks again; this time Cancel gives 0 and the box
    // count rises to 2.
    mainFrame->ClearLibraryLinkBreak(12);
    answers = {platform::IDCANCEL};
    EXPECT_EQ(mainFrame->ConfirmLibraryLinkBreak(nullptr, 12), 0);
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(Services, ALinkedComponentsTypeChangeIsRefusedEveryTime) {
    const int a = NewComponent("SPACE", "A");
    const int b = NewComponent("SPACE", "B");
    ASSERT_GT(Extora_GetSetLinkage(Cmd("SPACE"), a, b), 0);
    // The linked component b is tried twice. Unlike the link-break question nothing is remembered,
    // so two calls give two boxes.
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(mainFrame->CheckComponentTypeChange(Cmd("SPACE"), 1, nullptr, b));
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text, UI(10, 16));
        EXPECT_EQ(box.caption, UI(10, 17));
    }
}

TEST_F(Services, MissingPrerequisitesAreNamedAndCreatedFirst) {
    const int space = Cmd("SPACE"), floor = Cmd("FLOOR");
    // The test needs a model without a floor, or there would be nothing missing to ask about.
    ASSERT_EQ(VetraExpGetCommandNumOccurences(floor), 0);
    (void)space;
    // Cancel: nothing is made.
    answers = {platform::IDCANCEL};
    EXPECT_EQ(mainFrame->EnsurePrerequisiteComponents(floor, nullptr), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.find(UI(10, 109)), 0u);
    // The message has to name the missing type in words, between its opening string 109 and the
    // later string 110.
    EXPECT_NE(boxes[0].text.find(shell::GetComponentTypeString(floor)), std::string::npos);
    EXPECT_NE(boxes[0].text.find(UI(10, 110)), std::string::npos);
    EXPECT_EQ(VetraExpGetCommandNumOccurences(floor), 0);
    // OK: the floor's create dialog, then its required values.
    boxes.clear();
    answers = {platform::IDOK};
    Script([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "CDlgCreateComponent");
        static_cast<editing::CDlgCreateComponent&>(d).NameEdit()->setText("Level 1");
        // Goes through the dialog's own OnOK, which takes the name and sets the result that the
        // handler hands back.
        static_cast<editing::CDlgCreateComponent&>(d).OnOK();
        return d.result();
    });
    // Its required values, if any, are given as they stand.
    for (int i = 0; i < 4; ++i)
        Script([](QDialog& d) {
            // Closes the dialog as accepted without OnOK, leaving its values untouched.
            d.done(QDialog::Accepted);
            return static_cast<int>(QDialog::Accepted);
        });
    EXPECT_EQ(mainFrame->EnsurePrerequisiteComponents(floor, nullptr), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, shell::g_strEditionTitle + UI(10, 111));
    EXPECT_EQ(dialogsRun.front(), "CDlgCreateComponent");
    EXPECT_GT(Ref("Level 1"), 0);
    // Four handlers were queued as a reserve, and the number used depends on the required values,
    // so the rest are dropped.
    scripts.clear();
}

TEST_F(Services, APartWayFailureRemovesWhatTheCallMade) {
    // A space with three children: four components to create by copy.
    const int s = NewComponent("SPACE", "Src");
    for (const char* w : {"W1", "W2", "W3"}) model_->CreateComponent(Cmd("EXTERIOR-WALL"), w, s);
    // Src is made the active space, ready to serve as the source of the copy.
    SetActiveVetraReference(s, 0);
    // Counts the walls, W1 to W3 included, as the level to return to. If Src cannot be found the
    // value is -1, which no count can match.
    const int before = model_->NameToReference("Src") > 0 ? VetraExpGetCommandNumOccurences(Cmd("EXTERIOR-WALL")) : -1;
    int calls = 0;
    // Stands in for object creation: calls 1 and 2 create real objects and call 3 returns 0. The
    // failure thus comes when there is already something to remove.
    editing::Hooks().createObject = [&calls](int c, int p, const char* n) {
        return ++calls == 3 ? 0 : CindrelCreateObject(c, p, n);
    };
    Script([](QDialog& d) {
        auto& c = static_cast<editing::CDlgCreateComponent&>(d);
        // Selects creation by copy, which brings the children along and leads to the second dialog
        // with their names.
        c.SetMode(2);
        c.NameEdit()->setText("Copy");
        c.OnOK();
        return d.result();
    });
    Script([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "CDlgMultCreateName");
        static_cast<screens::CZqDialog&>(d).OnOK();
        return d.result();
    });
    EXPECT_EQ(mainFrame->CreateComponent(Cmd("SPACE"), nullptr, false, 0, 0), 0);
    // Exactly three calls: after the failure the fourth component is not tried.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(Count(), 1);
    // The wall count is back at its old value and the name Copy no longer resolves, so what the
    // first two calls made is gone.
    EXPECT_EQ(VetraExpGetCommandNumOccurences(Cmd("EXTERIOR-WALL")), before);
    EXPECT_EQ(Ref("Copy"), 0);
    EXPECT_FALSE(boxes.empty());
}

TEST_F(Services, ANewSpaceWithoutAFloorCreatesTheFloorFirst) {
    const int space = Cmd("SPACE"), floor = Cmd("FLOOR");
    answers = {platform::IDOK};
    std::vector<std::string> order;
    // Builds a handler for one create dialog. It notes the dialog's command along with the name
    // typed, so order shows which component was asked for first.
    auto name = [&order](const char* text) {
        return [&order, text](QDialog& d) {
            auto& c = static_cast<editing::CDlgCreateComponent&>(d);
            order.push_back(std::to_string(c.m_command) + " " + text);
            c.NameEdit()->setText(text);
            c.OnOK();
            return d.result();
        };
    };
    // Required-value dialogs are accepted by the fixture, which leaves the two queued handlers for
    // the two create dialogs.
    autoAcceptRequired = true;
    Script(name("Level 1"));
    Script(name("Lobby"));
    EXPECT_EQ(mainFrame->CreateComponent(space, nullptr, false, 0, 0), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.find(UI(10, 109)), 0u);
    EXPECT_EQ(order, (std::vector<std::string>{std::to_string(floor) + " Level 1", std::to_string(space) + " Lobby"}));
    const int lobby = Ref("Lobby");
    ASSERT_GT(lobby, 0);
    // The new floor is not merely present; it has become the parent of the space.
    EXPECT_EQ(VetraExpGetParentReference(lobby), Ref("Level 1"));
    EXPECT_EQ(GetActiveVetraReference(space), lobby);
    EXPECT_TRUE(document->IsModified());
    EXPECT_NE(std::find(steps.begin(), steps.end(), "rebuild " + std::to_string(space)), steps.end());
}

// A tabbed dialog's prerequisites are those of its tab's command (else the
// dialog's own): the tab's command is handed back, and a missing component
// of it is offered (Cancel: nothing made, 0).
TEST_F(Services, TabbedDialogPrerequisitesTakeTheTabsCommand) {
    // Dialog 2000 belongs to SPACE. Its tab 0 is a SPACE tab as well, while tab 1 belongs to
    // SITE-PARAMETERS.
    ASSERT_TRUE(LoadDialogs("FILE_STRUCT_VERSION, 3\n"
                            "MODTABDLG 2000, 0, 0, -1, -1, 400, 600, 0, SPACE, \"Space\", NOTIMP, 0, NOTIMP, 0, NOTIMP, 0,"
                            " NOTIMP, 0\n"
                            "TABPAGE 2100, 0, 0, 3, SPACE, \"Main\"\n"
                            "TABPAGE 2200, 0, 0, 3, SITE-PARAMETERS, \"Site\"\n"
                            "END\n"));
    NewComponent("SPACE", "Hall");  // with its floor
    int command = 0;
    EXPECT_EQ(mainFrame->EnsureTabbedDialogPrerequisites(command, 2000, 0, nullptr), 1);
    EXPECT_EQ(command, Cmd("SPACE"));
    EXPECT_TRUE(boxes.empty());
    // Set back to 0, so the value read afterwards was written by this call. Tab -1 stands for no
    // tab and falls back to the dialog's command.
    command = 0;
    EXPECT_EQ(mainFrame->EnsureTabbedDialogPrerequisites(command, 2000, -1, nullptr), 1);
    EXPECT_EQ(command, Cmd("SPACE"));
    // The site tab: no site parameters yet.
    answers.push_back(platform::IDCANCEL);
    command = 0;
    EXPECT_EQ(mainFrame->EnsureTabbedDialogPrerequisites(command, 2000, 1, nullptr), 0);
    // The command is handed back even though the call was cancelled and returns 0.
    EXPECT_EQ(command, Cmd("SITE-PARAMETERS"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(UI(10, 109)), std::string::npos) << boxes[0].text;
    EXPECT_EQ(VetraExpGetCommandNumOccurences(Cmd("SITE-PARAMETERS")), 0);
}

}  // namespace
