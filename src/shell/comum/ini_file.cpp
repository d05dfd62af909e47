#include "shell/comum/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QDateTime>

#include <sys/stat.h>

namespace {

struct Entry {
    QString key;
    QString value;
};

struct Section {
    QString name;
    std::vector<Entry> entries;
};

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

struct TIniFile::Impl {
    QString fileName;
    // The file is read again whenever it changed on disk, so another process's write (the
    // settings screen of another instance, a support technician's editor) is seen at the
    // next read, as the settings are meant to be read at each use.
    mutable std::vector<Section> sections;
    mutable QDateTime loadedStamp;
    mutable qint64 loadedSize = -1;
    mutable bool loaded = false;
    mutable bool readable = true;

    void reloadIfChanged() const {
        QFileInfo fi(fileName);
        if (!fi.exists()) {
            sections.clear();
            loaded = true;
            loadedSize = -1;
            readable = true;
            return;
        }
        const QDateTime stamp = fi.lastModified();
        if (loaded && stamp == loadedStamp && fi.size() == loadedSize) return;
        QFile f(fileName);
        sections.clear();
        if (!f.open(QIODevice::ReadOnly)) {
            readable = false;
            loaded = true;
            return;
        }
        readable = true;
        const QByteArray all = f.readAll();
        Section *cur = nullptr;
        for (QByteArray rawLine : all.split('\n')) {
            if (rawLine.endsWith('\r')) rawLine.chop(1);
            const QString line = QString::fromUtf8(rawLine);
            const QString t = line.trimmed();
            if (t.isEmpty() || t.startsWith(';')) continue;
            if (t.startsWith('[') && t.endsWith(']')) {
                const QString name = t.mid(1, t.size() - 2).trimmed();
                cur = findSection(name);
                if (!cur) {
                    sections.push_back(Section{name, {}});
                    cur = &sections.back();
                }
                continue;
            }
            const int eq = line.indexOf('=');
            if (eq <= 0 || !cur) continue;
            const QString key = line.left(eq).trimmed();
            const QString value = line.mid(eq + 1).trimmed();
            if (Entry *e = findEntry(*cur, key)) e->value = value;
            else cur->entries.push_back(Entry{key, value});
        }
        loaded = true;
        loadedStamp = stamp;
        loadedSize = fi.size();
    }

    Section *findSection(const QString &name) const {
        for (auto &s : sections)
            if (sameName(s.name, name)) return &s;
        return nullptr;
    }
    static Entry *findEntry(Section &s, const QString &key) {
        for (auto &e : s.entries)
            if (sameName(e.key, key)) return &e;
        return nullptr;
    }

    bool save() const {
        QByteArray out;
        for (const auto &s : sections) {
            out += '[' + s.name.toUtf8() + "]\n";
            for (const auto &e : s.entries) out += e.key.toUtf8() + '=' + e.value.toUtf8() + '\n';
        }
        const bool existed = QFileInfo::exists(fileName);
        QSaveFile f(fileName);
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(out);
        if (!f.commit()) return false;
        if (!existed) ::chmod(QFile::encodeName(fileName).constData(), 0600);
        QFileInfo fi(fileName);
        loadedStamp = fi.lastModified();
        loadedSize = fi.size();
        loaded = true;
        return true;
    }
};

TIniFile::TIniFile(const QString &fileName) : d(std::make_unique<Impl>()) { d->fileName = fileName; }
TIniFile::~TIniFile() = default;

const QString &TIniFile::FileName() const { return d->fileName; }

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const {
    d->reloadIfChanged();
    Section *s = d->findSection(section);
    if (!s) return def;
    Entry *e = Impl::findEntry(*s, key);
    return e ? e->value : def;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const {
    const QString v = ReadString(section, key, QString());
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    return ok ? n : def;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::WriteString(const QString &section, const QString &key, const QString &value) {
    d->reloadIfChanged();
    Section *s = d->findSection(section);
    if (!s) {
        d->sections.push_back(Section{section, {}});
        s = &d->sections.back();
    }
    // A value is one line of the file; a line break inside it would start a new key.
    QString v = value;
    v.replace('\r', ' ').replace('\n', ' ');
    if (Entry *e = Impl::findEntry(*s, key)) e->value = v.trimmed();
    else s->entries.push_back(Entry{key, v.trimmed()});
    return d->save();
}

bool TIniFile::WriteInteger(const QString &section, const QString &key, int value) {
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteBool(const QString &section, const QString &key, bool value) {
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString &section) const {
    d->reloadIfChanged();
    return d->findSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const {
    d->reloadIfChanged();
    Section *s = d->findSection(section);
    return s && Impl::findEntry(*s, key);
}

QStringList TIniFile::ReadSection(const QString &section) const {
    d->reloadIfChanged();
    QStringList keys;
    if (Section *s = d->findSection(section))
        for (const auto &e : s->entries) keys << e.key;
    return keys;
}

bool TIniFile::DeleteKey(const QString &section, const QString &key) {
    d->reloadIfChanged();
    Section *s = d->findSection(section);
    if (!s) return true;
    auto &v = s->entries;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (sameName(it->key, key)) { v.erase(it); return d->save(); }
    return true;
}

bool TIniFile::EraseSection(const QString &section) {
    d->reloadIfChanged();
    auto &v = d->sections;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (sameName(it->name, section)) { v.erase(it); return d->save(); }
    return true;
}

bool TIniFile::Readable() const {
    d->reloadIfChanged();
    return d->readable;
}
