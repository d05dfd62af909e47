#include "shell/comum/ini_file.h"

#include "fiscal_model/cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QDateTime>

#include <sys/stat.h>

namespace {

// One line of a section: a key and its value, or a line kept as it was read (a comment, a blank
// line, text that is not a key), so that a rewrite gives back everything a person put in the file.
struct Entry {
    QString key;
    QString value;
    bool bruta = false;
};

struct Section {
    QString name;
    bool cabecalho = true;  // false for the lines above the first section header
    std::vector<Entry> entries;
};

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The files of the Windows program are Windows-1252; ours are UTF-8. A line that is not valid
// UTF-8 can only be the former, and is read through the code page table so that its accented
// letters survive; every write is UTF-8.
QString decodificarLinha(const QByteArray &bytes) {
    const std::string_view v(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (Utf8Valido(v)) return QString::fromUtf8(bytes);
    return QString::fromStdString(Cp1252ParaUtf8(v));
}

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
        QByteArray all = f.readAll();
        if (all.startsWith("\xEF\xBB\xBF")) all.remove(0, 3);
        if (all.endsWith('\n')) all.chop(1);
        Section *cur = nullptr;
        auto guardarBruta = [&](const QString &line) {
            if (!cur) {
                sections.push_back(Section{QString(), false, {}});
                cur = &sections.back();
            }
            cur->entries.push_back(Entry{QString(), line, true});
        };
        if (!all.isEmpty()) {
            for (QByteArray rawLine : all.split('\n')) {
                if (rawLine.endsWith('\r')) rawLine.chop(1);
                const QString line = decodificarLinha(rawLine);
                const QString t = line.trimmed();
                if (t.startsWith('[') && t.endsWith(']')) {
                    const QString name = t.mid(1, t.size() - 2).trimmed();
                    cur = findSection(name);
                    if (!cur) {
                        sections.push_back(Section{name, true, {}});
                        cur = &sections.back();
                    }
                    continue;
                }
                const int eq = line.indexOf('=');
                if (t.isEmpty() || t.startsWith(';') || t.startsWith('#') || eq <= 0 || !cur || !cur->cabecalho) {
                    guardarBruta(line);
                    continue;
                }
                const QString key = line.left(eq).trimmed();
                const QString value = line.mid(eq + 1).trimmed();
                if (Entry *e = findEntry(*cur, key)) e->value = value;
                else cur->entries.push_back(Entry{key, value});
            }
        }
        loaded = true;
        loadedStamp = stamp;
        loadedSize = fi.size();
    }

    Section *findSection(const QString &name) const {
        for (auto &s : sections)
            if (s.cabecalho && sameName(s.name, name)) return &s;
        return nullptr;
    }
    static Entry *findEntry(Section &s, const QString &key) {
        for (auto &e : s.entries)
            if (!e.bruta && sameName(e.key, key)) return &e;
        return nullptr;
    }
    // A new key goes after the section's last key, above the blank lines and comments that
    // close it (they usually introduce the next section).
    static void addEntry(Section &s, Entry e) {
        auto pos = s.entries.end();
        while (pos != s.entries.begin() && std::prev(pos)->bruta) --pos;
        s.entries.insert(pos, std::move(e));
    }

    bool save() const {
        QByteArray out;
        for (const auto &s : sections) {
            if (s.cabecalho) out += '[' + s.name.toUtf8() + "]\n";
            for (const auto &e : s.entries)
                out += e.bruta ? e.value.toUtf8() + '\n' : e.key.toUtf8() + '=' + e.value.toUtf8() + '\n';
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
    return WriteStrings(section, {{key, value}});
}

bool TIniFile::WriteStrings(const QString &section, const QList<QPair<QString, QString>> &values) {
    d->reloadIfChanged();
    Section *s = d->findSection(section);
    if (!s) {
        d->sections.push_back(Section{section, true, {}});
        s = &d->sections.back();
    }
    for (const auto &[key, value] : values) {
        // A value is one line of the file; a line break inside it would start a new key.
        QString v = value;
        v.replace('\r', ' ').replace('\n', ' ');
        if (Entry *e = Impl::findEntry(*s, key)) e->value = v.trimmed();
        else Impl::addEntry(*s, Entry{key, v.trimmed()});
    }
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
        for (const auto &e : s->entries)
            if (!e.bruta) keys << e.key;
    return keys;
}

bool TIniFile::DeleteKey(const QString &section, const QString &key) {
    d->reloadIfChanged();
    Section *s = d->findSection(section);
    if (!s) return true;
    auto &v = s->entries;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (!it->bruta && sameName(it->key, key)) { v.erase(it); return d->save(); }
    return true;
}

bool TIniFile::EraseSection(const QString &section) {
    d->reloadIfChanged();
    auto &v = d->sections;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->cabecalho && sameName(it->name, section)) { v.erase(it); return d->save(); }
    return true;
}

bool TIniFile::Readable() const {
    d->reloadIfChanged();
    return d->readable;
}
