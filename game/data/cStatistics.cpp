#include "game/data/cStatistics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <locale>
#include <sstream>

#include "engine/core/FileSystem.h"
#include "engine/core/cFileManager.h"
#include "game/data/GameConstants.h"

namespace fs = std::filesystem;

namespace {

// The classic locale keeps the decimal point a dot whatever the user's locale is.
std::string floatText(float v) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << v;
    return out.str();
}

// Equal length plus a case-blind prefix test gives a whole-string case-blind comparison.
bool equalsIgnoreCase(const std::string& a, const std::string& b) { return a.size() == b.size() && startsWith(a, b, true); }

// The number of a statistics folder: all its leading digits (0 when there are none).
unsigned long long leadingNumber(const std::string& name) {
    // Digits are read until the first non-digit: "12_level_3" gives 12, "x5" gives 0.
    unsigned long long v = 0;
    for (char c : name) {
        if (c < '0' || c > '9') break;
        if (v > 1000000000000ULL) break;  // far beyond any real count; stop growing
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    return v;
}

}  // namespace

cStatistics::Services& cStatistics::services() {
    // Built once on first use; each cStatistics copies it, so a change reaches only objects
    // constructed after it.
    static Services s = defaultServices();
    return s;
}

cStatistics::cStatistics() : m_services(services()) {
    if (m_services.enabled) m_enabled = m_services.enabled();
    reset();
}

cStatistics::~cStatistics() = default;

void cStatistics::reset() {
    m_userName.clear();
    m_date.clear();
    m_time.clear();
    m_level = m_goal = m_expert = m_score = 0;
    m_amountHumans = m_leftHumans = m_unservedHumans = 0;
    m_maxClickCoef = m_averageClickCoef = 0.0f;
    for (int i = 0; i < kLines; ++i) {
        m_moodMarks[i].clear();
        m_orderMarks[i].clear();
    }
    std::memset(m_takeCombos, 0, sizeof m_takeCombos);
    std::memset(m_deliverCombos, 0, sizeof m_deliverCombos);
    std::memset(m_moneyCombos, 0, sizeof m_moneyCombos);
}

void cStatistics::startRecord(const cStringA& userName) {
    m_userName = userName;
    // With no clock service the zero-filled tm gives the date 00.01.1900 and the time 00:00.
    std::tm t{};
    if (m_services.now) t = m_services.now();
    char date[32], time[16];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
    std::snprintf(time, sizeof time, "%02d:%02d", t.tm_hour, t.tm_min);
    m_date = date;
    m_time = time;
}

void cStatistics::addMoodMark(int line, int32_t value) {
    if (line >= 1 && line <= kLines) m_moodMarks[line - 1].push_back(value);
}

void cStatistics::addOrderMark(int line, int item) {
    if (line >= 1 && line <= kLines) m_orderMarks[line - 1].push_back(orderLabel(item));
}

std::string cStatistics::orderLabel(int item) {
    switch (item) {
        case 1: return "DRINK  ";
        case 2: return "CAKE   ";
        case 3: return "SNACK  ";
        case 4: return "COTTON1";
        case 5: return "COTTON2";
        case 6: return "COFFEE ";
        case 7: return "COFF_CR";
        case 54: return "WAIT   ";
        default: break;
    }
    // Items 11..52 are three breads of fourteen. Example: item 26 gives i = 15, bread 2, within 1,
    // so the label is "SUB2" + sauces[0] + "1".
    if (item >= 11 && item <= 52) {
        // Fourteen subs per bread: seven sauce choices, each raw then baked.
        static const char* const sauces[7] = {"00", "10", "20", "30", "12", "23", "31"};
        int i = item - 11;
        int bread = i / 14 + 1;
        int within = i % 14;
        return "SUB" + std::to_string(bread) + sauces[within / 2] + std::to_string(within % 2);
    }
    // Unknown items give seven spaces, the same width as every other label, so the columns stay
    // aligned.
    return "       ";
}

std::string cStatistics::moodCell(int32_t value, std::vector<std::string>& orders) {
    // A mood of 0 takes the oldest waiting order of its line, so zero marks pair with orders in
    // the order they came; "-" plus a seven-character label makes the cell eight wide like the
    // others.
    if (value == 0) {
        if (orders.empty()) return "-       ";
        std::string cell = "-" + orders.front();
        orders.erase(orders.begin());
        return cell;
    }
    // Moods 1..8 show as that many O's padded to eight, e.g. 3 gives "OOO     "; any other value
    // is a blank cell.
    if (value >= 1 && value <= 8) return std::string(static_cast<size_t>(value), 'O') + std::string(8 - static_cast<size_t>(value), ' ');
    return "        ";
}

std::string cStatistics::levelLogText() const {
    // The total is asked of the game data when the text is built, not when the record started.
    int32_t total = m_services.gameTotal ? m_services.gameTotal() : 0;
    std::string t;
    t += "user_name = " + m_userName + "\n";
    t += "date = " + m_date + "\n";
    t += "time = " + m_time + "\n\n";
    t += "level = " + std::to_string(m_level) + "\n";
    t += "level_time = " + std::to_string(m_levelTime) + "\n";
    t += "goal = " + std::to_string(m_goal) + "\n";
    t += "expert = " + std::to_string(m_expert) + "\n";
    t += "result = " + std::to_string(m_score) + "\n\n";
    t += "total = " + std::to_string(total) + "\n\n";
    t += "amount_humans = " + std::to_string(m_amountHumans) + "\n";
    t += "left_humans = " + std::to_string(m_leftHumans) + "\n";
    t += "unserved_humans = " + std::to_string(m_unservedHumans) + "\n\n";
    t += "max_click_coef = " + floatText(m_maxClickCoef) + "\n";
    t += "average_click_coef = " + floatText(m_averageClickCoef) + "\n";
    return t;
}

std::string cStatistics::moodLogText() const {
    // Copies are needed because moodCell removes the orders it uses and this method is const.
    std::vector<int32_t> moods[kLines];
    std::vector<std::string> orders[kLines];
    for (int j = 0; j < kLines; ++j) {
        moods[j] = m_moodMarks[j];
        orders[j] = m_orderMarks[j];
    }
    std::string t = "\t1\t\t2\t\t3\t\t4\t\t5\t\t6\n\n";
    size_t next[kLines] = {};
    // Each row takes the next mood of every line, blank for a line that has run out; the loop
    // stops after the first row where all lines are out, and that row of blanks is part of the
    // text.
    for (int row = 1;; ++row) {
        bool allEmpty = true;
        t += std::to_string(row) + "\t";
        for (int j = 0; j < kLines; ++j) {
            if (next[j] >= moods[j].size()) {
                t += "        \t";
                continue;
            }
            allEmpty = false;
            t += moodCell(moods[j][next[j]++], orders[j]) + "\t";
        }
        t += "\n";
        if (allEmpty) break;
    }
    return t;
}

std::string cStatistics::comboLogText() const {
    std::string t;
    const char* kinds[3] = {"take_", "deliver_", "money_"};
    const int32_t* counters[3] = {m_takeCombos, m_deliverCombos, m_moneyCombos};
    // Each table holds one entry per combo size, entry n - kMinCombo for size n; a blank line
    // follows the last entry of each kind.
    for (int k = 0; k < 3; ++k)
        for (int n = kMinCombo; n <= kMaxCombo; ++n)
            t += kinds[k] + std::to_string(n) + " = " + std::to_string(counters[k][n - kMinCombo]) +
                 (n == kMaxCombo ? "\n\n" : "\n");
    return t;
}

bool cStatistics::makeFolder() {
    // No common folder means no record, and writeLogs then only resets.
    std::string common = m_services.commonFolder ? m_services.commonFolder() : std::string();
    if (common.empty()) return false;
    std::error_code ec;
    fs::directory_iterator it(common, ec);
    if (ec) return false;
    std::string statName;
    // The statistics folder is matched case-blind and must be a folder; an error while listing
    // gives up without a record.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        std::string name = it->path().filename().string();
        if (equalsIgnoreCase(name, game::kStatisticsFolder) && it->is_directory(ec)) {
            statName = name;
            break;
        }
    }
    // With no statistics folder yet the record is number 1.
    unsigned long long number = 1;
    if (!statName.empty()) {
        // The next number follows the highest one in use, however many digits it has.
        unsigned long long highest = 0;
        fs::directory_iterator sub(fs::path(common) / statName, ec);
        if (!ec) {
            for (; sub != fs::directory_iterator(); sub.increment(ec)) {
                if (ec) break;
                std::string name = sub->path().filename().string();
                // Hidden entries and non-folders are skipped; a folder without leading digits
                // counts as 0.
                if (name.empty() || name[0] == '.' || !sub->is_directory(ec)) continue;
                highest = std::max(highest, leadingNumber(name));
            }
        }
        number = highest + 1;
    }
    // Numbers below 10 get a leading zero: level 4 with no records yet gives "01_level_4", then
    // "_" and the result when one is set.
    std::string text = number < 10 ? "0" + std::to_string(number) : std::to_string(number);
    m_folder = std::string(game::kStatisticsFolder) + "/" + text + "_level_" + std::to_string(m_level);
    if (!m_result.empty()) m_folder += "_" + m_result;
    return true;
}

void cStatistics::writeLogs() {
    if (m_enabled && makeFolder()) {
        // makeFolder has just checked that this service exists and gave a non-empty folder.
        std::string common = m_services.commonFolder();
        // The folder on disk: an existing statistics folder keeps its spelling; a new one is
        // created in lower case, as every file the game writes.
        std::string statName;
        std::error_code ec;
        for (fs::directory_iterator it(common, ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            if (equalsIgnoreCase(name, game::kStatisticsFolder)) statName = name;
        }
        if (statName.empty()) statName = "statistics";
        // Drops the statistics folder name and its slash from m_folder, leaving the record's own
        // name.
        std::string record = m_folder.substr(std::strlen(game::kStatisticsFolder) + 1);
        fs::path dir = fs::path(common) / statName / record;
        // What is made keeps nothing of a default access control list above it.
        createFolder(cStringA(dir.string() + "/"));
        const std::pair<const char*, std::string> files[3] = {
            {"level.log", levelLogText()}, {"mood.log", moodLogText()}, {"combo.log", comboLogText()}};
        for (const auto& [name, text] : files) {
            fs::path path = dir / name;
            // O_TRUNC overwrites a log left by an earlier record of the same name; each file fails
            // alone, the others are still written and the failure is only logged.
            const int fd = openFileToWrite(path.string(), O_WRONLY | O_TRUNC);
            bool written = fd >= 0 && writeFully(fd, text.data(), text.size()) == text.size();
            // A failing close counts as not written too.
            if (fd >= 0 && ::close(fd) != 0) written = false;
            if (!written && m_services.log)
                m_services.log("  statistics: cannot write \"" + path.string() + "\", skipped");
        }
    }
    // Runs whether or not anything was written, so marks never carry into the next level.
    reset();
}
