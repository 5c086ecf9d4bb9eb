<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>CMainDialog</name>
    <message>
        <source>Please input the search content!</source>
        <translation>Please type the text to search for.</translation>
    </message>
    <message>
        <source>&lt;table width=100%&gt;&lt;tr&gt;&lt;td class=font1&gt;Can't get any quran result,please retry!&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</source>
        <translation>&lt;table width=100%&gt;&lt;tr&gt;&lt;td class=font1&gt;No verse found. Please try again.&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</translation>
    </message>
    <message>
        <source>Juz</source>
        <translation>Juz</translation>
    </message>
    <message>
        <source>Hizb</source>
        <translation>Hizb</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>Go to a juz, hizb or page of the Madani print</source>
        <translation>Go to a juz, hizb or page of the Madani print</translation>
    </message>
    <message>
        <source>Transliteration</source>
        <translation>Transliteration</translation>
    </message>
    <message>
        <source>Show the transliteration under each Arabic verse</source>
        <translation>Show the transliteration under each Arabic verse</translation>
    </message>
    <message>
        <source>Versions</source>
        <translation>Versions</translation>
    </message>
    <message>
        <source>Choose the translations and the transliteration shown under the Arabic</source>
        <translation>Choose the translations and the transliteration shown under the Arabic</translation>
    </message>
    <message>
        <source>Indonesian</source>
        <translation>Indonesian</translation>
    </message>
</context>
<context>
    <name>CQuranPage</name>
    <message numerus="yes">
        <source>%n verse(s) found</source>
        <translation><numerusform>%n verse found</numerusform><numerusform>%n verses found</numerusform></translation>
    </message>
    <message>
        <source>Juz %1</source>
        <translation>Juz %1</translation>
    </message>
    <message>
        <source>Hizb %1</source>
        <translation>Hizb %1</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>Page %1</translation>
    </message>
    <message numerus="yes">
        <source>%n occurrence(s)</source>
        <translation><numerusform>%n occurrence</numerusform><numerusform>%n occurrences</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>Show %n more verse(s)</source>
        <translation><numerusform>Show %n more verse</numerusform><numerusform>Show %n more verses</numerusform></translation>
    </message>
    <message>
        <source>Copy the verse with its reference</source>
        <translation>Copy the verse with its reference</translation>
    </message>
    <message>
        <source>Copy %1</source>
        <translation>Copy %1</translation>
    </message>
</context>
</TS>
