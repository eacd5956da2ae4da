// The tree against an independent walk of the same windows, over random hierarchies that a
// helper process builds from a seed. CORVANE_DIFF_SEED=<n> replays one seed.
#include "support/HelperProcess.h"
#include "support/MainFormFixture.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

using fixture::HelperProcess;

// At most 255 bytes, up to the end of the last whole character of the code page: the read of
// another process's window may cut a double-byte character after its lead byte.
std::string Read(HWND wnd, int(WINAPI* read)(HWND, LPSTR, int)) {
    char buffer[256] = {};
    read(wnd, buffer, sizeof buffer);
    const std::string text = buffer;
    size_t whole = 0;
    for (size_t next; whole < text.size() &&
                      (next = whole + (::IsDBCSLeadByte(static_cast<BYTE>(text[whole])) ? 2 : 1)) <= text.size();)
        whole = next;
    return text.substr(0, whole);
}

// "depth image/selected-image label" for each window, each before its children: equal
// lists mean equal trees, node for node.
using Flat = std::vector<std::string>;

std::string Entry(int depth, int image, int selected, const std::string& label) {
    return std::to_string(depth) + " " + std::to_string(image) + "/" + std::to_string(selected) + " " + label;
}

void Walk(HWND wnd, int depth, Flat& out) {
    const std::string text = Read(wnd, ::GetWindowTextA);
    const bool blank =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; });
    const int image = depth == 0 && blank ? 1 : 0;
    char handle[9];
    std::snprintf(handle, sizeof handle, "%08X", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(wnd)));
    out.push_back(
        Entry(depth, image, image, std::string("{") + handle + "}{" + Read(wnd, ::GetClassNameA) + "}{" + text + "}"));
    for (HWND child = ::GetWindow(wnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        Walk(child, depth + 1, out);
}

void FromTree(const TTreeView& tree, HTREEITEM node, int depth, Flat& out) {
    out.push_back(Entry(depth, tree.ImageIndex(node), tree.SelectedIndex(node), tree.Text(node)));
    for (HTREEITEM child = tree.FirstChild(node); child; child = tree.NextSibling(child))
        FromTree(tree, child, depth + 1, out);
}

std::vector<unsigned> Seeds() {
    if (const char* replay = std::getenv("CORVANE_DIFF_SEED"))
        return {static_cast<unsigned>(std::strtoul(replay, nullptr, 10))};
    return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
}

class DiffTest : public fixture::MainFormFixture {};

TEST_F(DiffTest, TreeMatchesAWalkOfTheSameWindows) {
    WaitForTree();
    for (unsigned seed : Seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " (replay with CORVANE_DIFF_SEED=" + std::to_string(seed) + ")");
        std::printf("[ seed     ] %u (replay with CORVANE_DIFF_SEED=%u)\n", seed, seed);
        std::fflush(stdout);
        HelperProcess helper("diff_fixture.exe", std::to_string(seed));
        int made = 0, owned = 0;
        ASSERT_EQ(std::sscanf(helper.ReadyLine().c_str(), "ready %d %d", &made, &owned), 2) << helper.ReadyLine();

        RefreshTree();
        const TTreeView& tree = form().TreeView1;
        std::set<std::string> listed;
        for (HTREEITEM node = tree.FirstRoot(); node; node = tree.Next(node))
            listed.insert(tree.Text(node).substr(0, 10));

        int walked = 0, ownedSeen = 0;
        for (HWND top : fixture::TopLevelWindowsOf(helper.Id())) {
            Flat expected, actual;
            Walk(top, 0, expected);
            walked += static_cast<int>(std::count_if(expected.begin(), expected.end(), [](const std::string& entry) {
                return entry.compare(entry.find('{') + 10, 20, "{CorvaneDiffFixture}") == 0;
            }));
            if (::GetWindow(top, GW_OWNER)) {
                ownedSeen += Read(top, ::GetClassNameA) == "CorvaneDiffFixture";
                for (const std::string& entry : expected)
                    EXPECT_EQ(listed.count(entry.substr(entry.find('{'), 10)), 0u) << "owned pop-up listed: " << entry;
                continue;
            }
            HTREEITEM root = fixture::FindNode(tree, top);
            ASSERT_NE(root, nullptr) << expected.front();
            EXPECT_EQ(tree.ParentOf(root), nullptr) << expected.front();
            FromTree(tree, root, 0, actual);
            EXPECT_EQ(actual, expected);
        }
        EXPECT_EQ(walked, made);
        EXPECT_EQ(ownedSeen, owned);
    }
}

// A helper's input is closed before it is waited for, so it ends by itself with code 0; were it
// waited for first, the wait would run out and the helper be ended with code 1.
TEST(HelperProcessTest, ClosingItsInputEndsTheHelperBeforeTheWait) {
    winsys::unique_handle process;
    {
        HelperProcess helper("diff_fixture.exe", "1");
        ASSERT_EQ(helper.ReadyLine().rfind("ready ", 0), 0u) << helper.ReadyLine();
        process.reset(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, helper.Id()));
        ASSERT_TRUE(process);
    }
    ASSERT_EQ(::WaitForSingleObject(process.get(), 0), WAIT_OBJECT_0);
    DWORD code = 1;
    ASSERT_TRUE(::GetExitCodeProcess(process.get(), &code));
    EXPECT_EQ(code, 0u);
}

}  // namespace
