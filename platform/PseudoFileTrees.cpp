/*
 * A path belongs to a tree when it equals the tree or starts with the tree plus a slash, so
 * "/process" does not match "/proc".
 */
#include "platform/PseudoFileTrees.h"

namespace corvex {

const std::vector<std::string>& PseudoFileTrees()
{
    static const std::vector<std::string> trees{"/proc", "/sys", "/dev"};
    return trees;
}

std::string PseudoFileTreeOf(const std::string& path)
{
    for (const std::string& tree : PseudoFileTrees())
        if (path == tree || path.rfind(tree + "/", 0) == 0)
            return tree;
    return {};
}

bool IsInPseudoFileTree(const std::string& path)
{
    return !PseudoFileTreeOf(path).empty();
}

} // namespace corvex
