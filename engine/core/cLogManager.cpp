/*
 * Keeps one channel per name in a map and hands out pointers that stay valid while the manager
 * lives. logText writes through the manager's channels.
 */
#include "engine/core/cLogManager.h"

cLogChannel* cLogManager::getChannel(const cStringA& name, bool truncate) {
    // An existing channel is returned as it is; truncate then has no effect.
    auto it = m_channels.find(name);
    if (it != m_channels.end()) return it->second.get();
    std::unique_ptr<cLogChannel> channel;
    // A failed creation still records a silent channel under the name, so only the first request
    // throws.
    try {
        channel = std::make_unique<cLogChannel>(name, truncate);
    } catch (...) {
        // The caller reports this failure; later asks get a channel that stays silent.
        m_channels.emplace(name, std::unique_ptr<cLogChannel>(new cLogChannel(name, cLogChannel::Silent{})));
        throw;
    }
    cLogChannel* result = channel.get();
    m_channels.emplace(name, std::move(channel));
    return result;
}

cLogChannel* cLogManager::findChannel(const cStringA& name) const {
    auto it = m_channels.find(name);
    return it == m_channels.end() ? nullptr : it->second.get();
}

cLogManager* getLogManager() { return cLogManager::instance(); }

bool logText(const char* channel, const cStringA& text) {
    cLogManager* logs = cLogManager::instance();
    if (!logs) return false;
    logs->getChannel(channel, false)->writeText(text);
    return true;
}
