// Framework records and nodes: allocation at the top of the work array, the
// node chain, linking nodes across components, the climb from any framework
// record to its component, and the table of attached component names.
#include <algorithm>

#include "engine/csupport/framework.h"
#include "engine/csupport/statistics.h"
#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "engine/services.h"

namespace engine {

namespace {

Word& W(RunState& rs, std::int64_t p, int k) { return rs.aa.w(p + k); }
std::int32_t I(const RunState& rs, std::int64_t p, int k) { return rs.aa.i(p + k); }

// A bound for walks along chains: no chain holds more records than the
// work array has words.
std::int64_t chainBound(const RunState& rs) { return static_cast<std::int64_t>(rs.sim.iax.i(iax::kTop)) + 2; }

}  // namespace

// The index is checked against the words in use first, so 0 or an index past the top simply does
// not match.
bool hasTag(const RunState& rs, std::int64_t p, std::string_view tag) {
    if (p < 1 || p > rs.sim.iax.i(iax::kTop)) return false;
    return rs.aa.w(p) == Word::fromTxt(tag);
}

std::string componentName(const RunState& rs, std::int32_t p) {
    if (p <= 0 || static_cast<std::int64_t>(p) + kNameWords - 1 > rs.sim.iax.i(iax::kTop)) return std::string(32, ' ');
    std::string s = rs.aa.txt(p, kNameWords);
    // New records are zeroed, so unfilled name words hold zero bytes that would otherwise end up
    // in messages.
    for (char& c : s)
        if (c == '\0') c = ' ';
    return s;
}

// Makes no setStatus call itself, so a caller that must mark the run as failed sets kErrors, as
// DETACHNODE does.
void frameworkError(RunState& rs, std::initializer_list<std::string_view> lines) {
    MSGSIM(rs, -1);
    for (auto l : lines) messageLine(rs, l);
}

void supportBox(RunState& rs, std::string_view text, std::string_view caption) {
    MESSAGEBOX(rs, std::string(text) + "\n\r\n\rContact Kelvo Support", caption);
}

// Takes the next n words above the top: with the top at 100 and n of 3 it returns 101 and moves
// the top to 103. A result of 0 means failure, with the top unchanged. An n of 0 returns the next
// free index without reserving it.
std::int32_t NEWRECORD(RunState& rs, std::int32_t n) {
    auto& iax = rs.sim.iax;
    if (n < 0) n = 0;
    const std::int64_t top = iax.i(iax::kTop);
    // The 64-bit sum lets the limit test catch a huge n instead of wrapping round.
    const std::int64_t last = top + n;
    const std::int32_t capacity = iax.i(iax::kCapacity);
    if (last > capacity || last > rs.aa.capacity()) {
        // The capacity is printed in 7 columns, or as many as it needs.
        std::string cap = fortio::editI(capacity, 7);
        if (cap.find('*') != std::string::npos) cap = fortio::editI(capacity, 0);
        frameworkError(rs, {"Program has exceeded the allocated storage capacity",
                            "of " + cap + " words for the interface variables.  You",
                            "will have to use a larger version of the program to", "accommodate your input."});
        return 0;
    }
    if (n > 0) {
        Word* w = rs.aa.span(top + 1, n);
        // Callers rely on the zeros: unset links end the chains, and a new list has no items.
        std::fill(w, w + n, Word{});
    }
    iax.setI(iax::kTop, static_cast<std::int32_t>(last));
    return static_cast<std::int32_t>(top + 1);
}

// The tens digit of the type selects the variable count: type 53 gives index 4 and so 14
// variables. Types outside 10 to 79 get 0 words, which NEWNODE treats as undefined.
void NODEPROPERTIES(std::int32_t type, std::int32_t& words, std::int32_t& nvars) {
    static constexpr std::int32_t kVarsByDecade[7] = {3, 3, 6, 9, 14, 11, 6};
    if (type < 10 || type > 79) {
        words = 0;
        nvars = 0;
        return;
    }
    nvars = kVarsByDecade[type / 10 - 1];
    words = node::kHeaderWords + 1 + nvars;  // tag word 0, header words 1-13, variables
}

// The type is checked before storage is taken, so a refused node leaves the work array unchanged.
// The new node's link stays 0 until LINKNODES runs.
std::int32_t NEWNODE(RunState& rs, std::int32_t key1, std::int32_t key2, std::int32_t owner, std::int32_t attached,
                     std::int32_t type, std::int32_t subtype, std::int32_t enduse, float weight) {
    std::int32_t words = 0, nvars = 0;
    NODEPROPERTIES(type, words, nvars);
    if (words == 0) {
        frameworkError(rs, {"PROGRAMMER ERROR:  An node has been",
                            "defined having an undefined type.  Type:" + fortio::editI(type, 3)});
        return 0;
    }
    const std::int32_t p = NEWRECORD(rs, words);
    if (p == 0) return 0;
    auto& fw = rs.csupport.fw;
    W(rs, p, 0) = fw.idents.w(idents::kNode);
    W(rs, p, node::kType).setI(type);
    W(rs, p, node::kSubtype).setI(subtype);
    W(rs, p, node::kEndUse).setI(enduse);
    W(rs, p, node::kWeight).setR(weight);
    W(rs, p, node::kKey1).setI(key1);
    W(rs, p, node::kKey2).setI(key2);
    W(rs, p, node::kOwner).setI(owner);
    W(rs, p, node::kAttached).setI(attached);
    const std::int32_t last = fw.lastNode;
    // An empty chain, or a tail that is no node, makes the new node the head; otherwise it is
    // appended in both directions.
    if (fw.xptrs.i(xptrs::kFirstNode) == 0 || !isTagged(rs, last, idents::kNode)) {
        fw.xptrs.setI(xptrs::kFirstNode, p);
    } else {
        W(rs, last, node::kNext).setI(p);
        W(rs, p, node::kPrev).setI(last);
    }
    fw.lastNode = p;
    return p;
}

// Unhooks the node from the chain and the lists and sets the caller's pointer to 0. The record's
// words stay in the work array.
void DETACHNODE(RunState& rs, std::int32_t& p) {
    if (p == 0) return;
    if (!isTagged(rs, p, idents::kNode)) {
        frameworkError(rs, {"Programmer error:  DetachNode passed invalid ptr."});
        supportBox(rs, "Error deleting a node -");
        rs.setStatus(wctrl::kErrors);
        return;
    }
    auto& fw = rs.csupport.fw;
    // With the tag changed, a second call with a copy of the pointer ends in the error above. The
    // neighbour links remain readable.
    W(rs, p, 0) = fw.idents.w(idents::kRemoved);
    const std::int32_t prev = I(rs, p, node::kPrev);
    const std::int32_t next = I(rs, p, node::kNext);
    if (prev > 0) W(rs, prev, node::kNext).setI(next);
    else fw.xptrs.setI(xptrs::kFirstNode, next);
    if (next > 0) W(rs, next, node::kPrev).setI(prev);
    // NEWNODE appends to lastNode, so the tail moves back to the predecessor, or to 0 if this was
    // the only node.
    if (fw.lastNode == p) fw.lastNode = prev;
    std::int32_t all = 0;
    DETACHFROMLIST(rs, all, p);
    p = 0;
}

namespace {

bool keyMatches(std::int32_t given, std::int32_t have) { return given == 0 || given == have; }

// Calls f in chain order until it returns false. The next link is read after f, so f must leave
// the current node's kNext usable. Each walk has its own bound, so LINKNODES can nest them.
template <typename F>
void forEachNode(RunState& rs, F&& f) {
    LoopBound bound("node chain", chainBound(rs));
    for (std::int32_t n = rs.csupport.fw.xptrs.i(xptrs::kFirstNode); n > 0; n = I(rs, n, node::kNext)) {
        bound.tick();
        if (!f(n)) return;
    }
}

}  // namespace

std::int32_t LOCATENODE(RunState& rs, std::int32_t key1, std::int32_t key2, std::int32_t owner, std::int32_t attached,
                        std::int32_t type, std::int32_t subtype) {
    std::int32_t found = 0;
    forEachNode(rs, [&](std::int32_t n) {
        if (keyMatches(key1, I(rs, n, node::kKey1)) && keyMatches(key2, I(rs, n, node::kKey2)) &&
            keyMatches(owner, I(rs, n, node::kOwner)) && keyMatches(attached, I(rs, n, node::kAttached)) &&
            keyMatches(type, I(rs, n, node::kType)) && keyMatches(subtype, I(rs, n, node::kSubtype))) {
            found = n;
            return false;
        }
        return true;
    });
    return found;
}

// Gives the subtype at the other end of a link. For types 53 and 65 the ends differ in sign, so 4
// pairs with -4; otherwise 1 pairs with 2. Applying it twice gives back the subtype.
std::int32_t MATCHINGSUBTYPE(std::int32_t type, std::int32_t subtype) {
    if (type == 53 || type == 65) return -subtype;
    if (subtype == 1) return 2;
    if (subtype == 2) return 1;
    return subtype;  // no caller passes other subtypes of ordinary types
}

// Has to run once the nodes of the components to be joined exist, because partners are searched on
// the chain as it stands.
void LINKNODES(RunState& rs) {
    auto& fw = rs.csupport.fw;
    forEachNode(rs, [&](std::int32_t n) {
        const std::int32_t type = I(rs, n, node::kType);
        const std::int32_t msub = MATCHINGSUBTYPE(type, I(rs, n, node::kSubtype));
        const std::int32_t owner = I(rs, n, node::kOwner);
        const std::int32_t attached = I(rs, n, node::kAttached);
        // An attached node gets one partner. With attached 800, type 11 and subtype 1, it is the
        // first type 11 node owned by 800 with subtype 2.
        if (attached > 0) {
            forEachNode(rs, [&](std::int32_t m) {
                if (I(rs, m, node::kOwner) == attached && I(rs, m, node::kType) == type &&
                    I(rs, m, node::kSubtype) == msub) {
                    W(rs, n, node::kLink).setI(m);
                    return false;
                }
                return true;
            });
        } else {
            // Without an attached component, the node collects the partners that name its owner,
            // and its link becomes a list, or 0 if there are none. LISTADD needs that list
            // topmost, so this inner walk must allocate nothing else.
            std::int32_t list = 0;
            forEachNode(rs, [&](std::int32_t m) {
                if (I(rs, m, node::kAttached) == owner && I(rs, m, node::kType) == type &&
                    I(rs, m, node::kSubtype) == msub)
                    LISTADD(rs, list, m);
                return true;
            });
            W(rs, n, node::kLink).setI(list);
        }
        // End use taken over from another component.
        const std::int32_t eu = I(rs, n, node::kEndUse);
        // Values up to 100 and pointers to end-use records are left alone. Other values are taken
        // as an owner, whose nodes are searched for an end-use record or a number from 1 to 99.
        if (eu > 100 && !isTagged(rs, eu, idents::kEndUse)) {
            forEachNode(rs, [&](std::int32_t m) {
                if (I(rs, m, node::kOwner) != eu) return true;
                const std::int32_t meu = I(rs, m, node::kEndUse);
                if (isTagged(rs, meu, idents::kEndUse) || (meu >= 1 && meu <= 99)) {
                    W(rs, n, node::kEndUse).setI(meu);
                    return false;
                }
                return true;
            });
            if (I(rs, n, node::kEndUse) == eu)
                frameworkError(rs, {"Component: " + componentName(rs, JPARENT(rs, owner)) + "has a node that",
                                    "failed to link to an enduse block or catagory"});
        }
        // The owner's type-8 statistics block.
        LoopBound bound("type-8 statistics chain", chainBound(rs));
        // In these blocks word 1 leads to the next block and word 2 holds the owner.
        for (std::int32_t s = fw.xptrst.i(8); s > 0; s = I(rs, s, 1)) {
            bound.tick();
            if (I(rs, s, 2) == owner) {
                W(rs, n, node::kStat8).setI(s);
                break;
            }
        }
        return true;
    });
}

std::int32_t KXXCOMPONENT(RunState& rs, std::int32_t nodeP) { return I(rs, nodeP, node::kLink); }

// Climbs through the owner words until it meets a record of another kind, the component. An index
// outside the words in use comes back unchanged, so callers must be ready for 0.
std::int32_t JPARENT(RunState& rs, std::int32_t p) {
    static const Word kSub = Word::fromTxt("$Sub");
    const auto& fw = rs.csupport.fw;
    // Owner chains are short; a chain that does not end is a cycle of owner
    // links, reported once and answered with 0 (no component).
    for (int step = 0; step < 10000; ++step) {
        if (p < 1 || p > rs.sim.iax.i(iax::kTop)) return p;
        const Word tag = rs.aa.w(p);
        if (tag == kSub) p = I(rs, p, 1);
        else if (tag == fw.idents.w(idents::kNode)) p = I(rs, p, node::kOwner);
        else if (tag == fw.idents.w(idents::kEndUse)) p = I(rs, p, enduse::kOwner);
        else if (tag == fw.idents.w(idents::kHistory)) p = I(rs, p, hist::kOwner);
        else return p;
    }
    frameworkError(rs, {"Programmer error:  JParent found a cycle of owner links."});
    return 0;
}

// Follows the link of each node of the component and climbs from there with JPARENT to the name to
// store. Returns the largest count of names in a category.
std::int32_t GETATTACHMENTS(RunState& rs, std::int32_t component, std::int32_t nsides) {
    auto& fw = rs.csupport.fw;
    const int sides = std::clamp(nsides, 1, attach::kCategories);
    FILLN(Word::fromTxt("    "), fw.attach.at(1, attach::kCategoryWords * sides), attach::kCategoryWords * sides);
    fw.attachCounts = {};
    int category = 1;  // taken by a first node whose category comes from the node before
    bool full = false;
    auto addName = [&](std::int32_t owner) {
        int& count = fw.attachCounts[static_cast<std::size_t>(category - 1)];
        // A node without a link arrives here as owner 0 and is skipped.
        if (owner <= 0 || count >= attach::kMaxNames) return;
        ++count;
        const std::string name = componentName(rs, owner);
        fw.attach.setTxt(attach::nameWord(category, count), attach::kNameWords, name);
        // One category at its limit ends the whole walk.
        if (count >= attach::kMaxNames) full = true;
    };
    forEachNode(rs, [&](std::int32_t n) {
        if (I(rs, n, node::kOwner) != component) return true;
        const std::int32_t t = I(rs, n, node::kType);
        const std::int32_t s = I(rs, n, node::kSubtype);
        if ((t >= 11 && t <= 19) || (t >= 70 && t <= 79)) {
            category = (s == 1 || nsides == 1) ? 1 : (s == 2 || nsides == 2) ? 2 : 3;
        } else if (t >= 31 && t <= 39) {
            category = nsides == 1 ? 1 : nsides == 2 ? 2 : 3;
        } else if (t >= 40 && t <= 69) {
            // Reversed against types 11 to 19: subtype 2 is category 1 and subtype 1 is category
            // 2. With nsides 3, other subtypes keep the category of the node before.
            if (s == 2 || nsides == 1) category = 1;
            else if (s == 1 || nsides == 2) category = 2;
        }
        if (category > sides) category = sides;  // never past the blanked part of the table
        const std::int32_t link = I(rs, n, node::kLink);
        if (isTagged(rs, link, idents::kNodeList) || isTagged(rs, link, idents::kOtherList)) {
            const std::int32_t cnt = listCount(rs, link);
            for (std::int32_t i = 1; i <= cnt && !full; ++i) addName(JPARENT(rs, listItem(rs, link, i)));
        } else {
            addName(JPARENT(rs, link));
        }
        return !full;
    });
    const std::int32_t largest = *std::max_element(fw.attachCounts.begin(), fw.attachCounts.end());
    fw.attach.setI(attach::kLargestCount, largest);
    return largest;
}

// Clears the chain heads together with the remembered tails. The records and the top of the work
// array are not touched here.
void XFC_INITIAL(RunState& rs) {
    auto& fw = rs.csupport.fw;
    fw.xptrs.clear(1, xptrs::kEndMark);
    fw.xptrst.clear(1, xptrst::kEndMark);
    fw.xptrrp.clear(1, xptrrp::kEndMark);
    fw.lastNode = 0;
    fw.lastHistory = 0;
}

}  // namespace engine
