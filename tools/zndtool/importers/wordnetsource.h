#pragma once
// WordNet 3.0 database files: "data.noun", "data.verb", "data.adj", "data.adv" (one synset
// per line: offset, lexicographer file, type, words, pointers, "| gloss"), and optionally
// "index.<pos>", whose synset order per lemma is WordNet's sense order (most frequent first).

#include <QByteArray>
#include <QString>
#include <QVector>

#include "importresult.h"

struct WordNetFile
{
    QString pos;      // "noun", "verb", "adj", "adv": becomes the entries' kind
    QByteArray data;  // data.<pos>
    QByteArray index; // index.<pos>, may be empty
};

// Reads data.* (required) and index.* (optional) of the four parts of speech in dir.
// False with a message when a data file is missing or cannot be read.
bool loadWordNetDir(const QString &dir, QVector<WordNetFile> &files, QString *error);

// One entry per lemma and part of speech, sorted by lemma: the word with blanks for "_"
// and without the adjective markers "(a)", "(p)", "(ip)"; the kind; the glosses as the
// description (numbered when there are several: "1. …"); the quoted examples as the
// example, one per line; the synsets' other lemmas (at most six, in sense order) as the
// synonym. Lines starting with blanks (the licence) are not entries; other lines not of
// the synset shape are skipped and counted.
ImportResult parseWordNet(const QVector<WordNetFile> &files);
