#pragma once
// Where the art generator drew each texture's label: Data/.art-labels, one line a labelled
// texture, "<path>\t<frame width> <frame height> <left> <top> <right> <bottom>" in pixels of its
// still frame (the box of the words it inked). The layout tests and the screen walk read it
// instead of repeating the generator's layout.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace art_labels {

struct Label {
    float frameWidth = 0, frameHeight = 0;
    float left = 0, top = 0, right = 0, bottom = 0;
};

// The labels of the Data folder, by lower-case texture path; read once per folder. A texture
// drawn without words has no entry.
inline const std::map<std::string, Label>& of(const std::filesystem::path& data) {
    static std::map<std::string, std::map<std::string, Label>> read;
    const auto [it, added] = read.try_emplace(data.string());
    if (!added) return it->second;
    std::ifstream in(data / ".art-labels");
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        Label l;
        std::istringstream words(line.substr(tab + 1));
        if (words >> l.frameWidth >> l.frameHeight >> l.left >> l.top >> l.right >> l.bottom && l.frameWidth > 0 && l.frameHeight > 0)
            it->second[line.substr(0, tab)] = l;
    }
    return it->second;
}

}  // namespace art_labels
