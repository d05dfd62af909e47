#pragma once
// The per-workstation settings files (ini_configuracoes.ini, endereco.ini). Keys and sections
// are case-insensitive, values are kept raw (no quoting, no list splitting, backslashes stay),
// every read names its default and every write reaches the disk before it returns. The files
// hold secrets (certificate, mail and cloud passwords), so they are created readable by their
// owner only.

#include <QString>
#include <QPair>
#include <QStringList>

#include <memory>

class TIniFile {
public:
    explicit TIniFile(const QString &fileName);
    ~TIniFile();
    TIniFile(const TIniFile &) = delete;
    TIniFile &operator=(const TIniFile &) = delete;

    const QString &FileName() const;

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // Integer value; a missing key or a text that is not an integer gives the default.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // "0" is false, any other integer true; a missing or non-integer value gives the default.
    bool ReadBool(const QString &section, const QString &key, bool def) const;

    // Returns false when the file could not be written (read-only folder, full disk).
    bool WriteString(const QString &section, const QString &key, const QString &value);
    // Several keys of one section in one write of the file.
    bool WriteStrings(const QString &section, const QList<QPair<QString, QString>> &values);
    bool WriteInteger(const QString &section, const QString &key, int value);
    bool WriteBool(const QString &section, const QString &key, bool value);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList ReadSection(const QString &section) const;  // key names, in file order
    bool DeleteKey(const QString &section, const QString &key);
    bool EraseSection(const QString &section);

    // False when the file exists but cannot be read.
    bool Readable() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
