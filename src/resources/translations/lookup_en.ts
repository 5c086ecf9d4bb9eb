<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>CMainDialog</name>
    <message>
        <source>Add to newwrod</source>
        <translation>Add to new words</translation>
    </message>
    <message>
        <source>Perfect the Word</source>
        <translation>Perfect the Word</translation>
    </message>
    <message>
        <source>The current word is not found! we will record it,thanks!</source>
        <translation>The word was not found. We will record it, thanks!</translation>
    </message>
    <message>
        <source>Add New Word</source>
        <translation>Add New Word</translation>
    </message>
    <message>
        <source>Add the Newword &lt;font color=blue&gt;%1&lt;/font&gt; successfully.</source>
        <translation>Added the new word &lt;font color=blue&gt;%1&lt;/font&gt;.</translation>
    </message>
    <message>
        <source>%1 more</source>
        <translation>%1 more</translation>
    </message>
    <message>
        <source>Chinese (via English)</source>
        <translation>Chinese (via English)</translation>
    </message>
    <message>
        <source>Arabic (via English)</source>
        <translation>Arabic (via English)</translation>
    </message>
    <message>
        <source>via %1</source>
        <translation>via %1</translation>
    </message>
    <message>
        <source>Shown for %1 — no entry for %2</source>
        <translation>Shown for %1 — no entry for %2</translation>
    </message>
    <message>
        <source>Also: %1</source>
        <translation>Also: %1</translation>
    </message>
</context>
<context>
    <name>CMainDialog</name>
    <message>
        <source>Speak</source>
        <translation>Speak</translation>
    </message>
    <message>
        <source>Stroke order</source>
        <translation>Stroke order</translation>
    </message>
    <message>
        <source>Click to write it again</source>
        <translation>Click to write it again</translation>
    </message>
</context>
<context>
    <name>CSpeech</name>
    <message>
        <source>Speak</source>
        <translation>Speak</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
</context>
</TS>
