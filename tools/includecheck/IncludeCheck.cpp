// The include check: every quoted #include of the sources must name its own room or a room
// that layers.txt lets it use, a "plain" room includes no Qt header, no two files of
// different rooms include each other, directly or through others, and no record table's header
// (model/V*.h) reaches a record's accessor header (model/*View.h): a file that counts, adds or
// finds records would otherwise rebuild with every accessor added. Prints each fault as
// file:line and fails; run by the test command with the source folder as its argument.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Room {
    std::string Name;
    bool Library = false; // "room" (a library of the program) or "folder" (checked only)
    bool AnyRoom = false; // "*": may include every room
    bool Plain = false;   // no Qt header
    std::set<std::string> Below;
};

struct Include {
    std::string Target; // as written, relative to the source folder
    int Line = 0;
};

struct Layers {
    std::vector<Room> Rooms;
    const Room* find(const std::string& name) const
    {
        for (const Room& room : Rooms)
            if (room.Name == name)
                return &room;
        return nullptr;
    }
};

int faults = 0;

void fault(const std::string& where, const std::string& text)
{
    std::cout << where << ": error: " << text << '\n';
    ++faults;
}

// "room name : lower lower ... [plain]" or "folder name : lower ... | *"; '#' starts a comment.
// A room may only name rooms declared above it, so the declared lists cannot form a circle.
bool readLayers(const fs::path& file, Layers& layers)
{
    std::ifstream in(file);
    if (!in) {
        std::cout << file.string() << ": error: cannot read the layer list\n";
        return false;
    }
    std::string text;
    for (int lineNo = 1; std::getline(in, text); ++lineNo) {
        text = text.substr(0, text.find('#'));
        const std::size_t colon = text.find(':');
        std::istringstream head(text.substr(0, colon));
        std::string kind, name;
        if (!(head >> kind))
            continue;
        const std::string where = file.string() + ":" + std::to_string(lineNo);
        if ((kind != "room" && kind != "folder") || !(head >> name) || colon == std::string::npos) {
            fault(where, "expected \"room <name> : <rooms below>\" or \"folder <name> : <rooms>\"");
            continue;
        }
        Room room;
        room.Name = name;
        room.Library = kind == "room";
        std::istringstream rest(text.substr(colon + 1));
        for (std::string word; rest >> word;) {
            if (word == "plain") {
                room.Plain = true;
            } else if (word == "*" && !room.Library) {
                room.AnyRoom = true;
            } else if (const Room* lower = layers.find(word); lower && lower->Library) {
                room.Below.insert(word);
            } else {
                fault(where, name + " names \"" + word + "\", which is not a room declared above it");
            }
        }
        if (layers.find(name))
            fault(where, name + " is declared twice");
        layers.Rooms.push_back(room);
    }
    return true;
}

std::vector<Include> readIncludes(const fs::path& file, const std::string& name, bool plain)
{
    static const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
    static const std::regex qtHeader(R"(^\s*#\s*include\s*<(Q[A-Za-z]*|Qt[A-Za-z]+/[^>]*)>)");
    std::vector<Include> includes;
    std::ifstream in(file);
    std::string text;
    std::smatch match;
    for (int lineNo = 1; std::getline(in, text); ++lineNo) {
        // Only directive lines go to the expressions: matching every line of the tree costs
        // seconds in the sanitizer build the check runs in.
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos || text[first] != '#' || text.find("include", first) == std::string::npos)
            continue;
        if (std::regex_search(text, match, quoted))
            includes.push_back({match[1].str(), lineNo});
        else if (plain && std::regex_search(text, match, qtHeader))
            fault(name + ":" + std::to_string(lineNo), "includes the Qt header <" + match[1].str()
                                                            + ">; this room is plain C++");
    }
    return includes;
}

std::string roomOf(const std::string& path)
{
    return path.substr(0, path.find('/'));
}

// Circles through files of more than one room: the strongly connected parts of the include
// graph (Tarjan), each reported once with one circle through it.
void checkCircles(const std::map<std::string, std::vector<Include>>& graph)
{
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& file) {
        index[file] = low[file] = next++;
        stack.push_back(file);
        onStack.insert(file);
        for (const Include& include : graph.at(file)) {
            if (!graph.count(include.Target))
                continue;
            if (!index.count(include.Target)) {
                visit(include.Target);
                low[file] = std::min(low[file], low[include.Target]);
            } else if (onStack.count(include.Target)) {
                low[file] = std::min(low[file], index[include.Target]);
            }
        }
        if (low[file] != index[file])
            return;
        std::set<std::string> part;
        std::string member;
        do {
            member = stack.back();
            stack.pop_back();
            onStack.erase(member);
            part.insert(member);
        } while (member != file);
        std::set<std::string> rooms;
        for (const std::string& f : part)
            rooms.insert(roomOf(f));
        if (rooms.size() < 2)
            return;
        // One circle: a shortest way from the first file back to itself inside the part.
        const std::string start = *part.begin();
        std::map<std::string, std::pair<std::string, int>> cameFrom;
        std::vector<std::string> queue{start};
        bool closed = false;
        std::pair<std::string, int> last;
        for (std::size_t i = 0; i < queue.size() && !closed; ++i) {
            for (const Include& include : graph.at(queue[i])) {
                if (!part.count(include.Target))
                    continue;
                if (include.Target == start) {
                    last = {queue[i], include.Line};
                    closed = true;
                    break;
                }
                if (!cameFrom.count(include.Target)) {
                    cameFrom[include.Target] = {queue[i], include.Line};
                    queue.push_back(include.Target);
                }
            }
        }
        std::vector<std::pair<std::string, int>> steps{last};
        while (steps.back().first != start)
            steps.push_back(cameFrom[steps.back().first]);
        std::reverse(steps.begin(), steps.end());
        std::string text = "a circle of includes between rooms:";
        for (const auto& [from, line] : steps)
            text += " " + from + ":" + std::to_string(line) + " ->";
        text += " " + start;
        fault(steps.front().first + ":" + std::to_string(steps.front().second), text);
    };
    for (const auto& [file, includes] : graph)
        if (!index.count(file))
            visit(file);
}

// A record's table header is model/V<Name>.h; its accessors (view and setters) are
// model/<Name>View.h, which only their readers include.
bool isTableHeader(const std::string& file)
{
    static const std::regex table(R"(^model/V[A-Z][A-Za-z]*\.h$)");
    return std::regex_match(file, table);
}

bool isAccessorHeader(const std::string& file)
{
    static const std::regex accessors(R"(^model/[A-Za-z]+View\.h$)");
    return std::regex_match(file, accessors);
}

// Each table header that reaches an accessor header, with the way it gets there.
void checkTablesReachNoAccessors(const std::map<std::string, std::vector<Include>>& graph)
{
    for (const auto& [table, ignored] : graph) {
        if (!isTableHeader(table))
            continue;
        std::map<std::string, std::string> cameFrom{{table, ""}};
        std::vector<std::string> queue{table};
        for (std::size_t i = 0; i < queue.size(); ++i) {
            const auto found = graph.find(queue[i]);
            if (found == graph.end())
                continue;
            for (const Include& include : found->second) {
                if (cameFrom.count(include.Target))
                    continue;
                cameFrom[include.Target] = queue[i];
                if (!isAccessorHeader(include.Target)) {
                    queue.push_back(include.Target);
                    continue;
                }
                std::string way = include.Target;
                for (std::string step = queue[i]; !step.empty(); step = cameFrom[step])
                    way = step + " -> " + way;
                fault(table, "reaches the accessor header " + include.Target + " (" + way
                                 + "); a table header declares the view and leaves its accessors to their readers");
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: includecheck <source folder>\n";
        return 2;
    }
    const fs::path root = argv[1];
    Layers layers;
    if (!readLayers(root / "layers.txt", layers))
        return 1;

    std::map<std::string, std::vector<Include>> graph;
    for (const Room& room : layers.Rooms) {
        if (!fs::is_directory(root / room.Name)) {
            fault((root / "layers.txt").string(), "no folder " + room.Name);
            continue;
        }
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / room.Name)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
                files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files) {
            const std::string name = fs::relative(path, root).generic_string();
            std::vector<Include> includes = readIncludes(path, name, room.Plain);
            for (const Include& include : includes) {
                const std::string target = roomOf(include.Target);
                if (include.Target.find('/') == std::string::npos || target == room.Name || !layers.find(target))
                    continue;
                if (room.AnyRoom || room.Below.count(target))
                    continue;
                std::string allowed;
                for (const std::string& lower : room.Below)
                    allowed += (allowed.empty() ? "" : " ") + lower;
                fault(name + ":" + std::to_string(include.Line),
                      "includes \"" + include.Target + "\", but " + room.Name + "/ may include only "
                          + (allowed.empty() ? "itself" : allowed) + " (layers.txt)");
            }
            graph[name] = std::move(includes);
        }
    }
    checkCircles(graph);
    checkTablesReachNoAccessors(graph);

    if (faults > 0) {
        std::cout << faults << " include fault(s)\n";
        return 1;
    }
    std::cout << graph.size() << " files checked, every include follows layers.txt\n";
    return 0;
}
